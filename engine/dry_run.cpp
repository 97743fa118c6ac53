#include "engine/dry_run.h"

#include <cstdint>
#include <map>

#include "engine/label_patcher.h"
#include "engine/label_scan.h"
#include "engine/platform_file.h"

namespace vornak {

namespace {

// A read-only stream that keeps the labels "written" to it in memory and
// reads them back in their rewritten form.
class DryRunStream {
 public:
  explicit DryRunStream(std::FILE* stream) : stream_(stream) {}

  int Get() {
    const int byte = std::fgetc(stream_);
    if (byte == EOF) return byte;
    ++position_;
    if (written_.empty()) return byte;
    auto label = written_.upper_bound(position_ - 1);
    if (label == written_.begin()) return byte;
    --label;
    const std::int64_t into = position_ - 1 - label->first;
    return into < static_cast<std::int64_t>(label->second.size())
               ? static_cast<unsigned char>(label->second[static_cast<std::size_t>(into)])
               : byte;
  }
  bool AtEnd() const { return std::feof(stream_) != 0; }
  std::int64_t Position() const { return position_; }
  bool WriteAt(std::int64_t offset, const char* bytes, std::size_t n) {
    written_[offset].assign(bytes, n);
    return true;
  }
  bool Seek(std::int64_t offset) {
    if (SeekStream(stream_, offset, SEEK_SET) != 0) return false;
    position_ = offset;
    return true;
  }

 private:
  std::FILE* stream_;
  std::int64_t position_ = 0;
  std::map<std::int64_t, std::string> written_;  // offset -> label bytes
};

}  // namespace

RepairOutcome CheckLabelsInFile(const std::string& path) {
  const OpenedFile file = OpenRegularFileForReading(path.c_str());
  if (file.stream == nullptr) return UnopenedFileOutcome(file);
  RepairOutcome outcome;
  DryRunStream stream(file.stream);
  while (ScanNextLabel(stream, kLabelPattern, kReplacementLabel, nullptr) == kLabelRewritten) {
    ++outcome.labels_rewritten;
  }
  std::fclose(file.stream);
  outcome.status =
      outcome.labels_rewritten > 0 ? RepairStatus::kRepaired : RepairStatus::kNothingFound;
  return outcome;
}

}  // namespace vornak
