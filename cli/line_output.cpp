#include "cli/line_output.h"

#include <cerrno>

#include "cli/standard_streams.h"

namespace vornak::cli {

namespace {

// A pipe takes a write of up to this many bytes whole, whoever else writes
// to it; a file opened for appending takes any write whole.
constexpr std::size_t kWholeWrite = 4096;

}  // namespace

LineOutput::LineOutput(std::FILE* stream, bool each_line) : stream_(stream), each_line_(each_line) {
  pending_.reserve(kWholeWrite);
}

void LineOutput::Write(std::string_view line) {
  if (!pending_.empty() && pending_.size() + line.size() + 1 > kWholeWrite) Flush();
  pending_ += line;
  pending_ += '\n';
  if (each_line_) Flush();
}

bool LineOutput::Flush() {
  if (!pending_.empty() && error_ == 0 && !WriteToConsole(stream_, pending_)) {
    errno = 0;
    if (std::fwrite(pending_.data(), 1, pending_.size(), stream_) != pending_.size() ||
        std::fflush(stream_) != 0) {
      error_ = LastWriteError();
    }
  }
  pending_.clear();
  return error_ == 0;
}

}  // namespace vornak::cli
