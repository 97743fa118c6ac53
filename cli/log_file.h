// The change log's file. Records are appended, each by one write of its
// whole line to a file opened for appending, so runs that log to one file
// at once never mix their records; the whole log is read back for --undo.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vornak::cli {

// What a file's identity is called in a record on this system.
struct IdentityNames {
  const char* volume;  // "device"; on Windows "volume_serial"
  const char* file;    // "inode"; on Windows "file_id"
};
IdentityNames SystemIdentityNames();

class LogFile {
 public:
  LogFile();
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Each returns 0 on success, else the errno of the failure.
  int Open(const std::string& path);  // made if missing
  int Append(std::string_view line);
  int Sync();

 private:
  struct Handle;  // the system's own
  std::unique_ptr<Handle> handle_;
};

// The whole file into `text`; 0, or the errno of the failure.
int ReadWholeFile(const std::string& path, std::string& text);

}  // namespace vornak::cli
