// A file's identity as stat gives it: its device and inode.
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "engine/platform_file.h"

namespace vornak {

inline FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace vornak
