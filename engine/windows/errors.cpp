/*
 * Folds Windows error codes into errno values. ErrnoOfStatus turns a native status into such a
 * code first, so both kinds share one table.
 */
#include "engine/windows/errors.h"

#include <cerrno>

namespace vornak {

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    // OpenRegularFileIn reports EBUSY as a file in use, so a code added here gets that outcome
    // too.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_NOT_READY:
      return ENXIO;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_NOT_SUPPORTED:
      return ENOTSUP;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    // Unlisted codes, even 0, give EIO, so the result is never 0.
    default:
      return EIO;
  }
}

int ErrnoOfStatus(NTSTATUS status) { return ErrnoOf(RtlNtStatusToDosError(status)); }

}  // namespace vornak
