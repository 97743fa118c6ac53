/*
 * Turns a change record into one line of JSON, and such a line back into a record. On the way back
 * the format string is judged first, since it sets the version that decides which fields are
 * required; then the fields are read in a fixed order, and the first bad one is named. Both
 * directions share the identity's field names and the time format, so a change to one side must be
 * matched on the other.
 */
#include "cli/change_log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "build_settings.h"
#include "cli/log_file.h"
#include "engine/label_restore.h"
#include "engine/label_scan.h"
#include "names/path_rules.h"
#include "names/utf8.h"

namespace vornak::cli {

namespace {

// Records keep their fields in the order written, so a person reads them
// in that order.
using json = nlohmann::ordered_json;

// Names this kind of log and its layout: version 2 adds the fingerprint
// and the time the repair leaves; logs of version 1 are still undone.
constexpr char kFormat[] = "vornak-change-log/2";
constexpr char kFormatVersion1[] = "vornak-change-log/1";
constexpr std::size_t kLabelLength = sizeof kLabelPattern - 1;

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    // Taken as unsigned, since a negative char would index before the digits: 0xE9 becomes "e9".
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

// Takes only the lowercase digits Hex writes, in pairs: "4a" is 4 * 16 + 10 = 74. Empty text is
// refused, and after a bad digit `bytes` holds what was decoded before it.
bool FromHex(std::string_view hex, std::string& bytes) {
  const auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  if (hex.empty() || hex.size() % 2 != 0) return false;
  bytes.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]), low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

// Leaves `value` alone unless the field is an integer that fits; 1.0 counts as a float and is
// refused.
template <typename Number>
bool Read(const json& record, const char* field, Number& value) {
  const auto found = record.find(field);
  if (found == record.end() || !found->is_number_integer()) return false;
  if constexpr (std::is_unsigned_v<Number>) {
    // The parser stores integers from zero up as unsigned, so this turns away the negative ones.
    if (!found->is_number_unsigned()) return false;
  } else if (found->is_number_unsigned() &&
             found->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
    // Converted, a value this large would come out negative.
    return false;
  }
  value = found->get<Number>();
  return true;
}

bool Read(const json& record, const char* field, std::string& value) {
  const auto found = record.find(field);
  if (found == record.end() || !found->is_string()) return false;
  value = found->get_ref<const std::string&>();
  return true;
}

bool IsFingerprint(const std::string& text) {
  constexpr std::string_view kPrefix = "sha256:";
  return text.size() == kPrefix.size() + 64 && text.starts_with(kPrefix) &&
         text.find_first_not_of("0123456789abcdef", kPrefix.size()) == std::string::npos;
}

bool ReadTime(const json& record, const char* field, std::optional<FileTime>& time) {
  std::string text;
  if (!Read(record, field, text)) return false;
  time = FromIso8601(text);
  return time.has_value();
}

// The labels a record names, or false when it asks for anything a repair
// cannot have done: other bytes than a label, a place outside the file, or
// two labels on one byte.
bool ReadLabels(const json& changes, std::int64_t size, std::vector<std::int64_t>& labels) {
  if (!changes.is_array() || changes.empty()) return false;
  for (const json& entry : changes) {
    std::int64_t offset = 0;
    std::string before, after;
    // The label's length is taken from the size rather than added to the offset, which could
    // overflow. In a file of 10 bytes the last offset allowed is 6; in one of 3 the limit is -1,
    // so none is.
    if (!entry.is_object() || !Read(entry, "offset", offset) || !Read(entry, "before", before) ||
        !Read(entry, "after", after) || before != kLabelPattern || after != kReplacementLabel ||
        offset < 0 || offset > size - static_cast<std::int64_t>(kLabelLength)) {
      return false;
    }
    labels.push_back(offset);
  }
  // Sorted in a copy, so `labels` keeps the record's order.
  std::vector<std::int64_t> sorted = labels;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    // Labels at 100 and 104 may stand, those at 100 and 103 share a byte, and a repeated offset
    // differs by 0.
    if (sorted[i] - sorted[i - 1] < static_cast<std::int64_t>(kLabelLength)) return false;
  }
  return true;
}

// The record's fields, or the name of the first that is missing or wrong
// (null when none is).
const char* ReadRecord(const json& record, ChangeRecord& change) {
  std::string path_hex;
  // Equal answers mean that both fields were read or neither was; just one of them may name the
  // file.
  if (Read(record, "path", change.path) == Read(record, "path_hex", path_hex)) return "path";
  if (!path_hex.empty() && !FromHex(path_hex, change.path)) return "path_hex";
  // A NUL would end the name the system is handed before its end; a
  // relative name would name a file of wherever the undo runs.
  if (!IsAbsolutePath(change.path) || change.path.find('\0') != std::string::npos) {
    return path_hex.empty() ? "path" : "path_hex";
  }
  const IdentityNames names = SystemIdentityNames();
  if (!Read(record, "size", change.size) || change.size < 0) return "size";
  if (!Read(record, names.volume, change.identity.first)) return names.volume;
  if (!Read(record, names.file, change.identity.second)) return names.file;
  std::optional<FileTime> modified;
  if (!ReadTime(record, "modified", modified)) return "modified";
  change.modified = *modified;
  // A version 1 record passes without these two, leaving the time after the repair unset.
  if (change.version >= 2) {
    if (!ReadTime(record, "modified_after", change.modified_after)) return "modified_after";
    if (!Read(record, "fingerprint", change.fingerprint) || !IsFingerprint(change.fingerprint)) {
      return "fingerprint";
    }
  }
  // Only where the repair was asked for them (--digest).
  for (const auto& [field, digest] : {std::pair{"digest_before", &change.digest_before},
                                      std::pair{"digest_after", &change.digest_after}}) {
    if (record.contains(field) && (!Read(record, field, *digest) || !IsFingerprint(*digest))) {
      return field;
    }
  }
  // Comes after the size, which bounds the offsets and must already be known not to be negative.
  const auto changes = record.find("changes");
  if (changes == record.end() || !ReadLabels(*changes, change.size, change.labels)) {
    return "changes";
  }
  return nullptr;
}

}  // namespace

std::string Iso8601(FileTime time) {
  using namespace std::chrono;
  const sys_seconds at{seconds(time.seconds)};
  // Rounds down, not toward zero, so that times before 1970 keep a clock that is not negative: -1
  // second is 23:59:59 on 1969-12-31.
  const sys_days day = floor<days>(at);
  const year_month_day date(day);
  const hh_mm_ss clock(at - day);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%09dZ",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()), static_cast<int>(time.nanoseconds));
  return text;
}

std::string FormatRecord(const ChangeRecord& record, FileTime when) {
  const IdentityNames names = SystemIdentityNames();
  json line = json::object();
  // Goes in first, because LogStart gives the beginning of the line.
  line["format"] = kFormat;
  if (IsValidUtf8(record.path)) {
    line["path"] = record.path;
  } else {
    line["path_hex"] = Hex(record.path);
  }
  line["size"] = record.size;
  line[names.volume] = record.identity.first;
  line[names.file] = record.identity.second;
  line["modified"] = Iso8601(record.modified);
  if (record.modified_after) line["modified_after"] = Iso8601(*record.modified_after);
  line["fingerprint"] = record.fingerprint;
  // An empty digest is left out, as ReadRecord would refuse it as no fingerprint.
  if (!record.digest_before.empty()) line["digest_before"] = record.digest_before;
  if (!record.digest_after.empty()) line["digest_after"] = record.digest_after;
  json changes = json::array();
  for (const std::int64_t offset : record.labels) {
    changes.push_back(
        {{"offset", offset}, {"before", kLabelPattern}, {"after", kReplacementLabel}});
  }
  line["changes"] = std::move(changes);
  line["time"] = Iso8601(when);
  line["program"] = "vornak-repair";
  line["version"] = VORNAK_VERSION;
  // Every string is valid UTF-8 by now, so the strict dump cannot throw.
  return line.dump() + "\n";
}

// Stops short of the version number, so it fits both versions, and is spelled as the dump spells
// it, with no spaces.
std::string_view LogStart() { return "{\"format\":\"vornak-change-log/"; }

std::optional<FileTime> FromIso8601(std::string_view text) {
  // Exactly as Iso8601 writes it, and nothing else.
  int year = 0;
  unsigned month = 0, day = 0, hours = 0, minutes = 0, seconds = 0, nanoseconds = 0;
  int length = 0;
  const std::string copy(text);
  // The seven numbers are converted before the Z is met, so their count alone would miss a wrong
  // ending; `length` is set only once the Z has matched, and must then cover all 30 characters.
  if (copy.size() != 30 ||
      std::sscanf(copy.c_str(), "%4d-%2u-%2uT%2u:%2u:%2u.%9uZ%n", &year, &month, &day, &hours,
                  &minutes, &seconds, &nanoseconds, &length) != 7 ||
      length != 30 || hours > 23 || minutes > 59 || seconds > 59) {
    return std::nullopt;
  }
  using namespace std::chrono;
  const year_month_day date{std::chrono::year(year), std::chrono::month(month),
                            std::chrono::day(day)};
  // Refuses days the calendar lacks, such as February 30.
  if (!date.ok()) return std::nullopt;
  const auto at = sys_days(date).time_since_epoch() + std::chrono::hours(hours) +
                  std::chrono::minutes(minutes) + std::chrono::seconds(seconds);
  return FileTime{duration_cast<std::chrono::seconds>(at).count(),
                  static_cast<std::int32_t>(nanoseconds)};
}

LineFault ParseRecordLine(std::string_view line, ChangeRecord& change) {
  // Bad JSON gives a discarded value instead of an exception; it is no object, so it ends as
  // kNoRecord.
  const json record = json::parse(line.begin(), line.end(), nullptr, false);
  const auto format = record.is_object() ? record.find("format") : record.end();
  // Cleared first, since ReadLabels appends, and a record used again would keep the last line's
  // labels.
  change = ChangeRecord{};
  if (format != record.end() && format->is_string() && *format == kFormatVersion1) {
    change.version = 1;
  } else if (format == record.end() || !format->is_string() || *format != kFormat) {
    return {.kind = LineFault::kNoRecord};
  }
  // From here on the line claims to be a record, so a fault names its field; `change` may then be
  // partly filled.
  if (const char* wrong = ReadRecord(record, change); wrong != nullptr) {
    return {.kind = LineFault::kMalformed, .field = wrong};
  }
  return {};
}

}  // namespace vornak::cli
