// The change log (--log): one JSON object a line (JSON Lines) for each file
// a run changes, written before the file's first byte changes: the
// engine's change record (engine/change_record.h), when, and by which
// program; read back by the undo (--undo).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/change_record.h"

namespace vornak::cli {

// What every record, and so every log, begins with.
std::string_view LogStart();

// The longest line a record may be: an undo names a longer line and
// passes over it without holding it whole, so no repair writes one.
inline constexpr std::size_t kLongestRecord = 16 << 20;

// The record as one line, ending in its newline. A path that is valid
// UTF-8 is stored as "path"; any other (Linux names are bytes, Windows
// ones may hold an unpaired surrogate) as "path_hex", its bytes in hex, so
// every name comes back as exactly itself.
std::string FormatRecord(const ChangeRecord& record, FileTime when);

// Why one line of a log holds no record, when it does not.
struct LineFault {
  enum Kind { kNone, kNoRecord, kMalformed } kind = kNone;
  const char* field = nullptr;  // kMalformed: the first field missing or wrong
};

// One line, without its newline, by itself: a torn or damaged line spoils
// only itself. A record asks only for what a repair can have done (each
// change "DVSD" to "dvsd" inside the file), or it is no record.
LineFault ParseRecordLine(std::string_view line, ChangeRecord& record);

// 2026-12-31T13:52:00.123456789Z, and back.
std::string Iso8601(FileTime time);
std::optional<FileTime> FromIso8601(std::string_view text);

}  // namespace vornak::cli
