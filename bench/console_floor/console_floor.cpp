// The least a Windows console program must do to repair the labels of the
// captures in one folder: list it, and for each file open, read, write the
// labels back in lower case, close. No safety of any kind: the floor that
// the request benchmark holds vornak-repair.exe against.
//   console_floor.exe FOLDER
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const std::wstring folder = argv[1];
  WIN32_FIND_DATAW found;
  const HANDLE listing = FindFirstFileW((folder + L"\\*.avi").c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return 1;
  std::vector<char> bytes(64 * 1024);
  int failures = 0;
  do {
    const std::wstring path = folder + L"\\" + found.cFileName;
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      ++failures;
      continue;
    }
    DWORD read = 0;
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) ++failures;
    for (DWORD at = 0; at + 4 <= read; ++at) {
      if (std::memcmp(&bytes[at], "DVSD", 4) != 0) continue;
      DWORD written = 0;
      SetFilePointer(file, static_cast<LONG>(at), nullptr, FILE_BEGIN);
      if (!WriteFile(file, "dvsd", 4, &written, nullptr) || written != 4) ++failures;
    }
    CloseHandle(file);
  } while (FindNextFileW(listing, &found));
  FindClose(listing);
  return failures == 0 ? 0 : 1;
}
