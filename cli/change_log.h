// The change log (--log): one JSON object a line (JSON Lines) for each file
// a run changed, holding what an archive needs to account for the change
// and to undo it (--undo): where the file was and which file it was, its
// size and modification time before the change, each place whose bytes
// changed with the bytes before and after, when, and by which program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/log_file.h"
#include "engine/label_restore.h"
#include "engine/platform_file.h"

namespace vornak::cli {

struct LoggedChange {
  std::string path;  // absolute; the bytes the system names the file with
  std::int64_t size = 0;
  FileIdentity identity;  // device and inode; on Windows volume serial and file ID
  FileTime modified;      // before the change
  std::vector<ByteChange> changes;
};

// The record as one line, ending in its newline. A path that is valid
// UTF-8 is stored as "path"; any other (Linux names are bytes, Windows
// ones may hold an unpaired surrogate) as "path_hex", its bytes in hex, so
// every name comes back as exactly itself.
std::string FormatRecord(const LoggedChange& record, FileTime when);

struct ParsedLog {
  std::vector<LoggedChange> records;  // in the log's order
  std::string error;                  // why the log was refused, naming the line
};

// The whole log, or nothing: a line that is not a record of this
// system's kind, or a last line cut short, refuses it all.
ParsedLog ParseLog(std::string_view text);

// What a record says of an open file before its repair: its identity,
// size and modification time.
LoggedChange RecordOf(const PlatformFile& file);

// The record of a repair that rewrote the labels at `rewritten`, appended
// to `log` (and with `sync` flushed to storage); 0 or the errno.
int AppendRecord(LogFile& log, LoggedChange& record, const std::vector<std::int64_t>& rewritten,
                 bool sync);

// The time now, as a file's time is kept.
FileTime TimeNow();

// 2026-12-31T13:52:00.123456789Z
std::string Iso8601(FileTime time);

}  // namespace vornak::cli
