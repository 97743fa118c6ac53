#include "cli/log_records.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "cli/change_log.h"

namespace vornak::cli {

namespace {

// What is read at a time: many records, and little memory.
constexpr std::size_t kBlock = 1 << 20;

struct Line {
  enum Kind { kWhole, kCutShort, kTooLong };
  std::uint64_t number = 0;
  std::int64_t offset = 0;
  std::int64_t length = 0;  // without its newline
  std::string_view text;    // a whole line's bytes, while the next is not asked for
  Kind kind = kWhole;
};

// The log's lines from its start, each held only while it is looked at.
class ForwardLines {
 public:
  explicit ForwardLines(LogReader& log) : log_(log) {}
  // The next line: false at the log's end, or when a read failed (`failed`
  // says why).
  bool Next(Line& line, std::string& failed);

 private:
  // More of the log after what is held: false at its end, or when the
  // read failed.
  bool Fill(std::string& failed);

  LogReader& log_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;       // the next line's first byte in buffer_
  std::size_t end_ = 0;         // past the bytes held
  std::int64_t buffer_at_ = 0;  // where buffer_[0] is in the log
  std::uint64_t number_ = 0;
};

bool ForwardLines::Fill(std::string& failed) {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    buffer_at_ += static_cast<std::int64_t>(begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  const std::int64_t at = buffer_at_ + static_cast<std::int64_t>(end_);
  if (at >= log_.size()) return false;
  if (buffer_.size() - end_ < kBlock) buffer_.resize(end_ + kBlock);
  const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(kBlock, log_.size() - at));
  std::size_t got = 0;
  failed = log_.ReadAt(at, {buffer_.data() + end_, wanted}, got);
  end_ += got;
  return failed.empty() && got > 0;
}

bool ForwardLines::Next(Line& line, std::string& failed) {
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const std::size_t held = end_ - begin_;
    // Nothing held yet is no line (and no buffer to look through).
    const auto* newline =
        held > 0 ? static_cast<const char*>(std::memchr(start, '\n', held)) : nullptr;
    if (newline != nullptr) {
      const auto length = static_cast<std::size_t>(newline - start);
      line = {++number_,
              buffer_at_ + static_cast<std::int64_t>(begin_),
              static_cast<std::int64_t>(length),
              {start, length},
              Line::kWhole};
      begin_ += length + 1;
      return true;
    }
    if (held > kLongestRecord) {
      // Longer than any record: passed over, never held whole.
      line = {++number_,
              buffer_at_ + static_cast<std::int64_t>(begin_),
              static_cast<std::int64_t>(held),
              {},
              Line::kTooLong};
      begin_ = end_;
      while (Fill(failed)) {
        if (const auto* line_end =
                static_cast<const char*>(std::memchr(buffer_.data(), '\n', end_))) {
          const auto length = static_cast<std::size_t>(line_end - buffer_.data());
          line.length += static_cast<std::int64_t>(length);
          begin_ = length + 1;
          return true;
        }
        line.length += static_cast<std::int64_t>(end_);
        begin_ = end_;
      }
      return failed.empty();
    }
    if (!Fill(failed)) {
      if (!failed.empty() || held == 0) return false;
      line = {++number_,
              buffer_at_ + static_cast<std::int64_t>(begin_),
              static_cast<std::int64_t>(held),
              {},
              Line::kCutShort};
      begin_ = end_;
      return true;
    }
  }
}

// What keeps `line` from being a record, named; empty when it is one,
// read into `record`.
std::string ProblemOf(const Line& line, ChangeRecord& record) {
  const std::string where = "line " + std::to_string(line.number);
  switch (line.kind) {
    case Line::kCutShort:
      return where + " is cut short: the log ends inside it";
    case Line::kTooLong:
      return where + " is longer than any record (" + std::to_string(line.length) +
             " bytes); not read";
    case Line::kWhole:
      break;
  }
  const LineFault fault = ParseRecordLine(line.text, record);
  switch (fault.kind) {
    case LineFault::kNone:
      return "";
    case LineFault::kNoRecord:
      return where + " is no record of a Vornak change log";
    case LineFault::kMalformed:
      return where + ": malformed record (" + fault.field + ")";
  }
  return where + " is no record of a Vornak change log";
}

// How often a long read asks whether to stop.
constexpr std::uint64_t kLinesBetweenStops = 4096;

}  // namespace

std::string LogRecords::FindFirst(const std::function<bool()>& stopped, std::string& first,
                                  bool& found) {
  ForwardLines lines(log_);
  Line line;
  std::string failed;
  ChangeRecord record;
  found = false;
  while (lines.Next(line, failed)) {
    if (line.number % kLinesBetweenStops == 0 && stopped()) return "stopped while it read the log";
    // Two runs mending one torn tail at once leave an empty line.
    if (line.kind == Line::kWhole && line.length == 0) continue;
    std::string problem = ProblemOf(line, record);
    if (problem.empty()) {
      found = true;
      return "";
    }
    if (first.empty()) first = std::move(problem);
  }
  return failed;
}

std::string LogRecords::Read(const std::function<bool()>& stopped,
                             const std::function<void(const std::string& problem)>& problem,
                             bool repeats) {
  places_.clear();
  // A log of which no line is a record changes nothing, on a guess at
  // nothing, and its lines are not named one by one: so the first record
  // is looked for before any line is told of.
  std::string first;
  bool found = false;
  if (std::string failed = FindFirst(stopped, first, found); !failed.empty()) return failed;
  if (!found) {
    if (first.empty()) return "";  // an empty log: nothing to undo
    return first.starts_with("line 1 is no record") ? "not a Vornak change log (line 1)" : first;
  }
  ForwardLines lines(log_);
  Line line;
  std::string failed;
  ChangeRecord record;
  std::unordered_set<std::size_t> paths;
  while (lines.Next(line, failed)) {
    if (line.number % kLinesBetweenStops == 0 && stopped()) return "stopped while it read the log";
    if (line.kind == Line::kWhole && line.length == 0) continue;
    if (const std::string wrong = ProblemOf(line, record); !wrong.empty()) {
      problem(wrong);
      continue;
    }
    const bool named_before =
        repeats && !paths.insert(std::hash<std::string>{}(record.path)).second;
    places_.push_back({line.offset, static_cast<std::uint32_t>(line.length), named_before});
  }
  return failed;
}

std::string LogRecords::At(std::size_t newest, ChangeRecord& record) {
  const Place place = places_[places_.size() - 1 - newest];
  const std::int64_t end = place.offset + place.length;
  if (place.offset < window_at_ || end > window_at_ + static_cast<std::int64_t>(window_.size())) {
    // Records are asked for from the end back: the block that ends with
    // this one holds those before it.
    window_at_ = std::max<std::int64_t>(
        0, end - std::max<std::int64_t>(static_cast<std::int64_t>(kBlock), place.length));
    window_.resize(static_cast<std::size_t>(end - window_at_));
    std::size_t got = 0;
    if (std::string failed = log_.ReadAt(window_at_, window_, got); !failed.empty()) {
      window_.clear();
      return failed;
    }
    if (got != window_.size()) {
      window_.clear();
      return "the log was cut short while it was read";
    }
  }
  const std::string_view text(window_.data() + (place.offset - window_at_), place.length);
  if (ParseRecordLine(text, record).kind != LineFault::kNone) {
    return "the log changed while it was read";
  }
  return "";
}

}  // namespace vornak::cli
