// What the Windows files and folders of platform_file.h hold: handles that
// close themselves, so no error path can leak one. Windows only.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "engine/platform_file.h"

namespace vornak {

struct CloseHandleOf {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, CloseHandleOf>;

// A file's identity as the system gives it for an open handle.
inline FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// The folder held open (see kFolderAccess in nt_calls.h), the path it was
// reached by, for messages, and the same as a verbatim (\\?\) path for
// going back up: in that form a folder named com1 or nul is a folder, and
// no device is opened in its place.
struct PlatformFolder::Handle {
  UniqueHandle folder;
  std::string path;
  std::wstring verbatim;
  FileIdentity identity;
};

}  // namespace vornak
