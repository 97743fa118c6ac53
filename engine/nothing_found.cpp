#include "engine/nothing_found.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/file_window.h"
#include "engine/label_scan.h"

namespace vornak {

namespace {

// Bytes [0, size) of the file, fewer where it ends or a read fails.
std::string ReadHead(LabelFile& file, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    const ReadResult read =
        file.ReadAt(static_cast<std::int64_t>(got), bytes.data() + got, size - got);
    if (read.error != 0 || read.bytes == 0) break;
    got += read.bytes;
  }
  bytes.resize(got);
  return bytes;
}

std::uint32_t LittleEndian32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

// The headers are at most this long to look through: a capture's are a few
// KiB, and a damaged size must not make us read the whole file.
constexpr std::size_t kMostHeaderBytes = 1 << 20;

}  // namespace

NothingFound ExplainNothingFound(LabelFile& file) {
  // The repair's own scan, looking for the labels as a repair leaves them,
  // each seen as it read before once found: the mirror of the repair's
  // plan, so it reaches exactly what a repair reached.
  FileWindow window(file, FileWindow::Mode::kPlan);
  while (ScanNextLabel(window, kReplacementLabel, kLabelPattern, nullptr) ==
         ScanStep::kLabelRewritten) {
  }
  if (!window.rewritten().empty()) return {.kind = NothingFound::Kind::kLowerCaseAlready};
  // RIFF, its size, AVI; then the header list: LIST, its size, hdrl.
  const std::string start = ReadHead(file, 24);
  if (start.size() < 12 || start.compare(0, 4, "RIFF") != 0 || start.compare(8, 4, "AVI ") != 0) {
    return {.kind = NothingFound::Kind::kNotAnAvi};
  }
  if (start.size() < 24 || start.compare(12, 4, "LIST") != 0 || start.compare(20, 4, "hdrl") != 0) {
    return {};
  }
  const std::size_t headers_end = std::min<std::size_t>(
      20 + std::size_t{LittleEndian32(std::string_view(start).substr(16))}, kMostHeaderBytes);
  const std::string headers = ReadHead(file, headers_end);
  const std::size_t at = headers.find(kLabelPattern);
  if (at == std::string::npos) return {};
  return {.kind = NothingFound::Kind::kBeyondTheScan, .offset = static_cast<std::int64_t>(at)};
}

}  // namespace vornak
