// The least a Windows console program must do to repair the labels of the
// captures in one folder: list it, and for each file open, read, write the
// labels back in lower case, close. No safety of any kind: the floor that
// the request benchmark holds vornak-repair.exe against.
// With --safe, the least a program must do that opens a file for writing
// only once a label in it is to change: open for reading, read, and only
// then open the same file again for writing (ReOpenFile, no name), write,
// close both.
//   console_floor.exe [--safe] FOLDER
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  const bool safe = argc == 3 && std::wcscmp(argv[1], L"--safe") == 0;
  if (argc != (safe ? 3 : 2)) return 2;
  const std::wstring folder = argv[safe ? 2 : 1];
  WIN32_FIND_DATAW found;
  const HANDLE listing = FindFirstFileW((folder + L"\\*.avi").c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return 1;
  std::vector<char> bytes(64 * 1024);
  int failures = 0;
  do {
    const std::wstring path = folder + L"\\" + found.cFileName;
    const DWORD access = safe ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    const HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      ++failures;
      continue;
    }
    DWORD read = 0;
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) ++failures;
    HANDLE writer = safe ? INVALID_HANDLE_VALUE : file;
    for (DWORD at = 0; at + 4 <= read; ++at) {
      if (std::memcmp(&bytes[at], "DVSD", 4) != 0) continue;
      if (writer == INVALID_HANDLE_VALUE) {
        writer = ReOpenFile(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
        if (writer == INVALID_HANDLE_VALUE) {
          ++failures;
          break;
        }
      }
      DWORD written = 0;
      SetFilePointer(writer, static_cast<LONG>(at), nullptr, FILE_BEGIN);
      if (!WriteFile(writer, "dvsd", 4, &written, nullptr) || written != 4) ++failures;
    }
    if (writer != file && writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    CloseHandle(file);
  } while (FindNextFileW(listing, &found));
  FindClose(listing);
  return failures == 0 ? 0 : 1;
}
