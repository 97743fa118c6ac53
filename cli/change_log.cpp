#include "cli/change_log.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "build_settings.h"
#include "cli/log_file.h"
#include "cli/shell_quote.h"
#include "engine/label_scan.h"

namespace vornak::cli {

namespace {

// Records keep their fields in the order written, so a person reads them
// in that order.
using json = nlohmann::ordered_json;

// Names this kind of log; a later layout would be another.
constexpr char kFormat[] = "vornak-change-log/1";
// A label is four bytes; no change of ours is longer than this.
constexpr std::size_t kLongestChange = 64;

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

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

template <typename Number>
bool Read(const json& record, const char* field, Number& value) {
  const auto found = record.find(field);
  if (found == record.end() || !found->is_number_integer()) return false;
  if constexpr (std::is_unsigned_v<Number>) {
    if (!found->is_number_unsigned()) return false;
  } else if (found->is_number_unsigned() &&
             found->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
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

// The record's fields, or the name of the first that is missing or wrong.
std::string ReadRecord(const json& record, LoggedChange& change) {
  std::string path_hex;
  if (Read(record, "path", change.path) == Read(record, "path_hex", path_hex)) return "path";
  if (!path_hex.empty() && !FromHex(path_hex, change.path)) return "path_hex";
  if (change.path.empty()) return "path";
  const IdentityNames names = SystemIdentityNames();
  if (!Read(record, "size", change.size) || change.size < 0) return "size";
  if (!Read(record, names.volume, change.identity.first)) return names.volume;
  if (!Read(record, names.file, change.identity.second)) return names.file;
  const auto changes = record.find("changes");
  if (changes == record.end() || !changes->is_array() || changes->empty()) return "changes";
  for (const json& entry : *changes) {
    ByteChange byte_change;
    if (!entry.is_object() || !Read(entry, "offset", byte_change.offset) ||
        byte_change.offset < 0 || !Read(entry, "before", byte_change.before) ||
        !Read(entry, "after", byte_change.after) || byte_change.before.empty() ||
        byte_change.before.size() != byte_change.after.size() ||
        byte_change.before.size() > kLongestChange ||
        byte_change.offset > change.size - static_cast<std::int64_t>(byte_change.after.size())) {
      return "changes";
    }
    change.changes.push_back(std::move(byte_change));
  }
  return "";
}

}  // namespace

std::string Iso8601(FileTime time) {
  using namespace std::chrono;
  const sys_seconds at{seconds(time.seconds)};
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

std::string FormatRecord(const LoggedChange& record, FileTime when) {
  const IdentityNames names = SystemIdentityNames();
  json line = json::object();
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
  json changes = json::array();
  for (const ByteChange& change : record.changes) {
    changes.push_back(
        {{"offset", change.offset}, {"before", change.before}, {"after", change.after}});
  }
  line["changes"] = std::move(changes);
  line["time"] = Iso8601(when);
  line["program"] = "vornak-repair";
  line["version"] = VORNAK_VERSION;
  // Every string is valid UTF-8 by now, so the strict dump cannot throw.
  return line.dump() + "\n";
}

LoggedChange RecordOf(const PlatformFile& file) {
  LoggedChange record;
  record.identity = file.identity();
  record.size = file.SizeWhenOpened();
  record.modified = file.ModifiedWhenOpened();
  return record;
}

int AppendRecord(LogFile& log, LoggedChange& record, const std::vector<std::int64_t>& rewritten,
                 bool sync) {
  record.changes.clear();
  for (const std::int64_t offset : rewritten) {
    record.changes.push_back({offset, kLabelPattern, kReplacementLabel});
  }
  const int error = log.Append(FormatRecord(record, TimeNow()));
  return error != 0 || !sync ? error : log.Sync();
}

FileTime TimeNow() {
  using namespace std::chrono;
  const auto now = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  return {now / 1000000000, static_cast<std::int32_t>(now % 1000000000)};
}

ParsedLog ParseLog(std::string_view text) {
  ParsedLog log;
  std::size_t number = 0;
  for (std::size_t at = 0; at < text.size();) {
    ++number;
    const std::string where = "line " + std::to_string(number);
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      log.error = where + " is cut short: the log ends inside it";
      return log;
    }
    const json record = json::parse(text.substr(at, end - at), nullptr, false);
    at = end + 1;
    const auto format = record.is_object() ? record.find("format") : record.end();
    if (format == record.end() || !format->is_string() || *format != kFormat) {
      log.error = number == 1 ? "not a Vornak change log (line 1)"
                              : where + " is no record of a Vornak change log";
      return log;
    }
    LoggedChange change;
    if (const std::string wrong = ReadRecord(record, change); !wrong.empty()) {
      log.error = where + ": malformed record (" + wrong + ")";
      return log;
    }
    log.records.push_back(std::move(change));
  }
  return log;
}

}  // namespace vornak::cli
