// The change log's file. Records are appended, each by one write of its
// whole line to a file opened for appending, so runs that log to one file
// at once never mix their records; --undo reads it back (LogReader).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/platform_file.h"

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

  // Opens the log, made if missing. Only a regular file is a log: a
  // device, a FIFO or a folder is refused before it is opened, so no
  // driver runs and no open waits for a peer; a file that does not begin
  // with `start` (a capture named by mistake) is refused unchanged. Empty,
  // or why not.
  std::string Open(const std::string& path, std::string_view start);
  // What Open would answer, with nothing made, opened for writing or
  // written: for a dry run. Empty, or why not.
  static std::string Rehearse(const std::string& path, std::string_view start);
  // Whole records, one line or several, written by one write; a last line
  // torn by a run that died is ended first, so it spoils only itself. 0,
  // or the errno.
  int Append(std::string_view line);
  int Sync();
  // The log's own identity, to tell it from the files of the run.
  FileIdentity identity() const;

 private:
  struct Handle;  // the system's own
  std::unique_ptr<Handle> handle_;
};

// Why a file named as the log is refused when its first bytes are not a
// log's.
inline constexpr char kNotALog[] = "it holds something else than a Vornak change log";

// What a piped log is refused with when no temporary copy of it can be
// made or filled, before the system's reason.
inline constexpr char kCannotKeepPipe[] = "cannot keep the piped log in a temporary file: ";

// Whether a file's first bytes can be the start of a log beginning with
// `start`: they begin with it, or are cut short inside it.
inline bool BeginsAsLog(std::string_view head, std::string_view start) {
  return head.substr(0, start.size()) == start.substr(0, head.size());
}

// The log as --undo reads it: twice, once forward to check every line and
// once from its end to undo, so that only where each record lies is kept
// in memory. A regular file is read where it is, up to the size it had
// when opened; a pipe (--undo=<(zcat log.gz), or "-") is first kept whole
// in a temporary file that goes with the reader, its writer waited for
// only while `stopped` says no.
class LogReader {
 public:
  LogReader();
  ~LogReader();
  LogReader(const LogReader&) = delete;
  LogReader& operator=(const LogReader&) = delete;

  // Empty, or why the log cannot be read.
  std::string Open(const std::string& path, const std::function<bool()>& stopped);
  std::int64_t size() const { return size_; }
  // Up to `data.size()` bytes from `offset`, all of them unless the log
  // ends first, into `data`; `got` says how many. Empty, or why not.
  std::string ReadAt(std::int64_t offset, std::span<char> data, std::size_t& got);

 private:
  struct Handle;  // the system's own
  std::unique_ptr<Handle> handle_;
  std::int64_t size_ = 0;
};

}  // namespace vornak::cli
