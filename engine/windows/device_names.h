// Which paths Windows would take for a device, a pipe or a volume rather
// than a file: the engine refuses them by name, before anything is opened,
// so a serial port is never opened and a pipe's server never sees a
// client. Windows only.
#pragma once

#include <string>

namespace vornak {

// A name Windows gives to a device in every folder (CON, NUL, COM1,
// nul.avi, con:...): opening it would open the device.
bool NamesADevice(const std::string& path);

// A path in the device namespace (\\.\, \\?\ and the native \??\) that is
// not a drive path or a share: devices, pipes, volumes, GLOBALROOT.
bool InDeviceNamespace(const std::string& path);

// A server's pipe or mailslot (\\server\pipe\..., \\localhost\mailslot\...,
// also spelt \\?\UNC\server\pipe\...): an open would connect to it.
bool NamesAServerPipe(const std::string& path);

// Any of the three: a name refused before any open.
inline bool NamesNoFile(const std::string& path) {
  return NamesADevice(path) || InDeviceNamespace(path) || NamesAServerPipe(path);
}

}  // namespace vornak
