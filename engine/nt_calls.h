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

// STATUS_NO_MORE_FILES: a listing has given its last entry. (The SDK's
// ntstatus.h clashes with windows.h, which defines some of the same names.)
inline constexpr NTSTATUS kStatusNoMoreFiles = static_cast<NTSTATUS>(0x80000006L);

// What a walk asks of a folder and of a file: enough to list the one and to
// read and write the other, never to delete or rename either. Without
// FILE_SHARE_DELETE nobody else may rename or remove them, nor a folder
// above them, while they are held.
inline constexpr ACCESS_MASK kFolderAccess =
    FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
inline constexpr ACCESS_MASK kFileAccess = FILE_GENERIC_READ | FILE_GENERIC_WRITE;
inline constexpr ULONG kSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

// `name` inside the folder held by `folder`, opened through that handle
// without following a link or junction: the name cannot lead anywhere but
// into that folder. `kind` is FILE_DIRECTORY_FILE or
// FILE_NON_DIRECTORY_FILE. Returns the handle, or null with the errno in
// `error`.
HANDLE OpenInFolder(HANDLE folder, const std::string& name, ACCESS_MASK access, ULONG kind,
                    int& error);

}  // namespace vornak
