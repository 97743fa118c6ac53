/*
 * Opens files and folders relative to a handle already held. OpenInFolder passes a name and
 * ReopenFile an empty one, both through OpenRelative, which turns a failed status into an errno.
 * The caller must close the handle returned.
 */
#include "engine/windows/nt_calls.h"

#include <cerrno>

#include "engine/windows/errors.h"
#include "names/utf16.h"

namespace vornak {

namespace {

HANDLE OpenRelative(HANDLE root, std::wstring& name, ACCESS_MASK access, ULONG kind, int& error) {
  // The length is kept in bytes in a USHORT: 0x7FFF characters make 65,534, and one more would
  // wrap to 0.
  if (name.size() > 0x7FFF) {
    error = ENAMETOOLONG;
    return nullptr;
  }
  UNICODE_STRING object_name;
  object_name.Buffer = name.empty() ? nullptr : name.data();
  object_name.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  object_name.MaximumLength = object_name.Length;
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &object_name, OBJ_CASE_INSENSITIVE, root, nullptr);
  IO_STATUS_BLOCK status_block{};
  HANDLE opened = nullptr;
  // FILE_OPEN never creates a file, and a link is opened as itself, for AdoptFile to refuse.
  const NTSTATUS status =
      NtCreateFile(&opened, access, &attributes, &status_block, nullptr, 0, kSharing, FILE_OPEN,
                   kind | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  if (status < 0) {
    error = ErrnoOfStatus(status);
    return nullptr;
  }
  return opened;
}

}  // namespace

HANDLE OpenInFolder(HANDLE folder, const std::string& name, ACCESS_MASK access, ULONG kind,
                    int& error) {
  std::wstring wide = Utf16(name);
  return OpenRelative(folder, wide, access, kind, error);
}

HANDLE ReopenFile(HANDLE file, ACCESS_MASK access, int& error) {
  std::wstring none;
  return OpenRelative(file, none, access, FILE_NON_DIRECTORY_FILE, error);
}

}  // namespace vornak
