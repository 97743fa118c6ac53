// The records of a change log, as --undo meets them, in memory that does
// not grow with the records' text: one pass reads every line and keeps only
// where each intact record lies; the records are then read back from the
// log, newest first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/log_file.h"
#include "engine/change_record.h"

namespace vornak::cli {

class LogRecords {
 public:
  explicit LogRecords(LogReader& log) : log_(log) {}

  // Reads the log through: `problem` hears each line that holds no intact
  // record, named, in the log's order. Empty, or why nothing can be undone:
  // a read that failed, a stop, or a log of which not one line is a record
  // (then no line is named: it is no change log).
  // With `repeats`, each record also learns whether an older one names the
  // same path (a set of the paths' hashes, for this pass only).
  std::string Read(const std::function<bool()>& stopped,
                   const std::function<void(const std::string& problem)>& problem,
                   bool repeats = false);
  std::size_t size() const { return places_.size(); }
  // The record `newest` places back from the log's end (0: its last).
  // Empty, or why it cannot be read again.
  std::string At(std::size_t newest, ChangeRecord& record);
  // Whether a record older than that one names the same path (asked of
  // Read with `repeats`).
  bool NamedBefore(std::size_t newest) const {
    return places_[places_.size() - 1 - newest].named_before;
  }

 private:
  struct Place {
    std::int64_t offset;
    std::uint32_t length;
    bool named_before;
  };
  // Finds the first record, the whole log being no change log without one;
  // `first` is the refusal's reason then.
  std::string FindFirst(const std::function<bool()>& stopped, std::string& first, bool& found);

  LogReader& log_;
  std::vector<Place> places_;
  // The part of the log last read back, for the records around it.
  std::vector<char> window_;
  std::int64_t window_at_ = 0;
};

}  // namespace vornak::cli
