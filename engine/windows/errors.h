// Windows' error codes and native statuses as the errno values the engine
// reports, so both systems name a failure the same way ("Permission
// denied", "No such file or directory"). Windows only.
#pragma once

#include <windows.h>
#include <winternl.h>

namespace vornak {

int ErrnoOf(DWORD error);

// Through the system's own translation of the status to an error code.
int ErrnoOfStatus(NTSTATUS status);

}  // namespace vornak
