// The change log (--log): one JSON object a line (JSON Lines) for each file
// a run changes, written before the file's first byte changes, holding what
// an archive needs to account for the change and to undo it (--undo): where
// the file was and which file it was (its content's fingerprint, size,
// device and inode), its modification time before the change and the one
// the repair leaves, each label rewritten, when, and by which program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_repair.h"
#include "engine/platform_file.h"

namespace vornak::cli {

struct LoggedChange {
  int version = 2;   // 1: written by 1.0.0.1, with no fingerprint nor time after
  std::string path;  // absolute; the bytes the system names the file with
  std::int64_t size = 0;
  FileIdentity identity;                   // device and inode; on Windows volume serial and file ID
  FileTime modified;                       // before the change
  std::optional<FileTime> modified_after;  // as the repair leaves it
  std::string fingerprint;                 // see engine/content_fingerprint.h
  std::vector<std::int64_t> labels;        // offsets of the labels rewritten
};

// What every record, and so every log, begins with.
std::string_view LogStart();

// The record of the repair about to be made of `file` at `path`.
LoggedChange RecordOf(const std::string& path, const PlatformFile& file,
                      const PlannedRepair& planned);

// The record as one line, ending in its newline. A path that is valid
// UTF-8 is stored as "path"; any other (Linux names are bytes, Windows
// ones may hold an unpaired surrogate) as "path_hex", its bytes in hex, so
// every name comes back as exactly itself.
std::string FormatRecord(const LoggedChange& record, FileTime when);

struct ParsedLog {
  std::vector<LoggedChange> records;  // every intact record, in the log's order
  std::vector<std::string> problems;  // each line that is no intact record, named
  // Not one line is a record: this is no change log, and nothing is undone.
  std::string refusal;
};

// Each line by itself: a torn or damaged line spoils only itself. A record
// asks only for what a repair can have done (each change "DVSD" to "dvsd"
// inside the file), or it is no record.
ParsedLog ParseLog(std::string_view text);

// 2026-12-31T13:52:00.123456789Z, and back.
std::string Iso8601(FileTime time);
std::optional<FileTime> FromIso8601(std::string_view text);

}  // namespace vornak::cli
