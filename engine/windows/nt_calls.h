// The native calls that reach a folder's entries through its handle: Win32
// opens only by path, and a path can be redirected (a link, a junction, a
// renamed folder) between the listing and the open. Windows only.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <string>

namespace vornak {

// Declared here: the compiler's headers leave it out, though every
// Windows since NT has it.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE apc,
                                               PVOID apc_context, PIO_STATUS_BLOCK status,
                                               PVOID buffer, ULONG length,
                                               FILE_INFORMATION_CLASS information_class,
                                               BOOLEAN single_entry, PUNICODE_STRING name,
                                               BOOLEAN restart_scan);

// Reads and writes at a position, as ReadFile and WriteFile with an
// OVERLAPPED do, but with no event or completion to set up: on a handle
// opened for synchronous I/O they finish before they return.
extern "C" NTSTATUS NTAPI NtReadFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE apc,
                                     PVOID apc_context, PIO_STATUS_BLOCK status, PVOID buffer,
                                     ULONG length, PLARGE_INTEGER offset, PULONG key);
extern "C" NTSTATUS NTAPI NtWriteFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE apc,
                                      PVOID apc_context, PIO_STATUS_BLOCK status,
                                      const void* buffer, ULONG length, PLARGE_INTEGER offset,
                                      PULONG key);

// STATUS_END_OF_FILE: a read began at or past the end.
inline constexpr NTSTATUS kStatusEndOfFile = static_cast<NTSTATUS>(0xC0000011L);

// STATUS_NO_MORE_FILES: a listing has given its last entry. (The SDK's
// ntstatus.h clashes with windows.h, which defines some of the same names.)
inline constexpr NTSTATUS kStatusNoMoreFiles = static_cast<NTSTATUS>(0x80000006L);

// STATUS_NO_SUCH_FILE: the first listing of a folder with no entries at all,
// not even "." and "..": the root of a FAT or exFAT volume left empty (an
// emptied camera card).
inline constexpr NTSTATUS kStatusNoSuchFile = static_cast<NTSTATUS>(0xC000000FL);

// What a walk asks of a folder and of a file: enough to list the one and to
// read and write the other, never to delete or rename either. Without
// FILE_SHARE_DELETE nobody else may rename or remove them, nor a folder
// above them, while they are held.
inline constexpr ACCESS_MASK kFolderAccess =
    FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
// A file is opened for reading, and again for writing (kWritingAccess)
// only when a label is to change: a read-only file, or one that another
// program lets others read only, is still looked at.
inline constexpr ACCESS_MASK kFileAccess = FILE_GENERIC_READ;
inline constexpr ACCESS_MASK kWritingAccess = FILE_GENERIC_READ | FILE_GENERIC_WRITE;
inline constexpr ULONG kSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

// `name` inside the folder held by `folder`, opened through that handle
// without following a link or junction: the name cannot lead anywhere but
// into that folder. `kind` is FILE_DIRECTORY_FILE or
// FILE_NON_DIRECTORY_FILE. Returns the handle, or null with the errno in
// `error`.
HANDLE OpenInFolder(HANDLE folder, const std::string& name, ACCESS_MASK access, ULONG kind,
                    int& error);

// The file already open as `file` opened again with `access`: a relative
// open with no name reaches that very file, however its name changed
// meanwhile. Windows XP has no ReOpenFile; its kernel opens this way too.
// Returns the handle, or null with the errno in `error`.
HANDLE ReopenFile(HANDLE file, ACCESS_MASK access, int& error);

}  // namespace vornak
