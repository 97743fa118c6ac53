// The walk's folders on Windows: each held open without delete sharing
// while the walk is in it, listed and descended through its handle.
#include <windows.h>
#include <winternl.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform_file.h"
#include "engine/windows/errors.h"
#include "engine/windows/handles.h"
#include "engine/windows/nt_calls.h"
#include "names/utf16.h"

namespace vornak {

namespace {

// `path` made full, in the form Windows takes verbatim (\\?\C:\...,
// \\?\UNC\server\share\...); empty if it cannot be made full.
std::wstring VerbatimPath(const std::wstring& path) {
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return {};
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return {};
  full.resize(written);
  if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) return full;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// A folder opened (by path or through its parent), looked at through its
// handle: a folder, and not a link unless the user named it.
OpenedFolder AdoptFolder(UniqueHandle folder, std::string path, std::wstring verbatim,
                         bool refuse_links) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(folder.get(), &info)) return {nullptr, ErrnoOf(GetLastError())};
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return {nullptr, ENOTDIR};
  if (refuse_links && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return {nullptr, ELOOP};
  }
  auto handle = std::make_unique<PlatformFolder::Handle>();
  handle->folder = std::move(folder);
  handle->path = std::move(path);
  handle->verbatim = std::move(verbatim);
  handle->identity = IdentityOf(info);
  return {std::make_unique<PlatformFolder>(std::move(handle)), 0};
}

// A folder by its path (a link to it followed when `follow` is set).
// `verbatim` is the same path in verbatim form, if known.
OpenedFolder FolderAt(std::string path, std::wstring verbatim, bool follow) {
  const std::wstring wide = verbatim.empty() ? Utf16(path) : verbatim;
  const HANDLE opened = CreateFileW(
      wide.c_str(), kFolderAccess, kSharing, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return {nullptr, error == ERROR_DIRECTORY ? ENOTDIR : ErrnoOf(error)};
  }
  if (verbatim.empty()) verbatim = VerbatimPath(wide);
  return AdoptFolder(UniqueHandle(opened), std::move(path), std::move(verbatim), false);
}

// A folder's verbatim path: no "." or "..", no doubled separator, or
// Windows takes it for another name.
std::wstring ChildPath(const std::wstring& verbatim, const std::string& name) {
  if (verbatim.empty()) return {};
  return verbatim + (verbatim.back() == L'\\' ? L"" : L"\\") + Utf16(name);
}

// One record of a listing, as the walk sees it: links and junctions are
// not followed, as links are not elsewhere.
FolderEntry EntryOf(const FILE_DIRECTORY_INFORMATION& record, std::string name) {
  FolderEntry entry{std::move(name), FolderEntry::Kind::kFile};
  if ((record.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    entry.kind = FolderEntry::Kind::kOther;
  } else if ((record.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    entry.kind = FolderEntry::Kind::kFolder;
  }
  return entry;
}

}  // namespace

OpenedFolder OpenFolder(const char* path) { return FolderAt(path, {}, true); }

OpenedFolder DuplicateFolder(const PlatformFolder& folder) {
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), folder.handle().folder.get(), GetCurrentProcess(),
                       &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return {nullptr, ErrnoOf(GetLastError())};
  }
  auto handle = std::make_unique<PlatformFolder::Handle>();
  handle->folder = UniqueHandle(copy);
  handle->path = folder.handle().path;
  handle->verbatim = folder.handle().verbatim;
  handle->identity = folder.identity();
  return {std::make_unique<PlatformFolder>(std::move(handle)), 0};
}

// A share named by its UNC path, or a drive letter mapped to one.
bool IsRemoteStorage(const char* path) {
  const std::wstring full = VerbatimPath(Utf16(path));
  if (full.rfind(L"\\\\?\\UNC\\", 0) == 0) return true;
  if (full.size() < 7 || full[5] != L':') return false;
  const std::wstring root = full.substr(4, 3);  // the drive's root, "D:\\"
  return GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
}

bool IsFolder(const char* path) {
  const DWORD attributes = GetFileAttributesW(Utf16(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

OpenedFolder OpenSubfolder(const PlatformFolder& parent, const std::string& name) {
  int error = 0;
  const HANDLE opened =
      OpenInFolder(parent.handle().folder.get(), name, kFolderAccess, FILE_DIRECTORY_FILE, error);
  if (opened == nullptr) return {nullptr, error};
  return AdoptFolder(UniqueHandle(opened), JoinPath(parent.handle().path, name),
                     ChildPath(parent.handle().verbatim, name), true);
}

// Windows opens nothing by ".." through a handle: the parent is opened by
// its verbatim path, and must be the folder the walk came down from.
OpenedFolder OpenParentFolder(const PlatformFolder& child, FileIdentity expected) {
  const std::string parent_path = ParentPath(child.handle().path);
  const std::wstring& verbatim = child.handle().verbatim;
  const std::size_t last = verbatim.find_last_of(L'\\');
  if (parent_path.empty() || verbatim.empty() || last == std::wstring::npos)
    return {nullptr, ENOENT};
  // A drive's root keeps its backslash: \\?\C: is the volume, not its root.
  const bool root = last > 0 && verbatim[last - 1] == L':';
  OpenedFolder parent = FolderAt(parent_path, verbatim.substr(0, root ? last + 1 : last), false);
  if (parent.folder != nullptr && parent.folder->identity() != expected) return {nullptr, 0};
  return parent;
}

FolderListing ListFolder(const PlatformFolder& folder) {
  FolderListing listing;
  // Entries are variable-length records; the buffer holds a few hundred.
  std::vector<std::uint64_t> records(8 * 1024);
  char* const buffer = reinterpret_cast<char*>(records.data());
  for (BOOLEAN restart = TRUE;; restart = FALSE) {
    IO_STATUS_BLOCK status_block{};
    const NTSTATUS status =
        NtQueryDirectoryFile(folder.handle().folder.get(), nullptr, nullptr, nullptr, &status_block,
                             buffer, static_cast<ULONG>(records.size() * sizeof records[0]),
                             FileDirectoryInformation, FALSE, nullptr, restart);
    if (status == kStatusNoMoreFiles || (restart && status == kStatusNoSuchFile)) break;
    if (status < 0) {
      listing.error = ErrnoOfStatus(status);
      break;
    }
    for (std::size_t at = 0;;) {
      const auto* record = reinterpret_cast<const FILE_DIRECTORY_INFORMATION*>(buffer + at);
      std::string name =
          Utf8(std::wstring_view(record->FileName, record->FileNameLength / sizeof(wchar_t)));
      if (name != "." && name != "..") listing.entries.push_back(EntryOf(*record, std::move(name)));
      if (record->NextEntryOffset == 0) break;
      at += record->NextEntryOffset;
    }
  }
  return listing;
}

PlatformFolder::PlatformFolder(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

PlatformFolder::~PlatformFolder() = default;

FileIdentity PlatformFolder::identity() const { return handle_->identity; }

bool FolderStillBelow(const PlatformFolder& root, const std::string& relative,
                      FileIdentity expected) {
  if (relative.empty()) return root.identity() == expected;
  const OpenedFolder again = OpenFolderBelow(root, relative);
  return again.folder != nullptr && again.folder->identity() == expected;
}

}  // namespace vornak
