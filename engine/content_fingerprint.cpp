/*
 * Picks up to three ranges of a file, reads them, and hashes them together with the file's size.
 * FingerprintRanges alone decides the places, and ReadContentBlocks fills one block per range.
 * FingerprintOf then has PutLabels lay the replacement label over a copy of each block before
 * hashing it. It looks at neither error nor ends_short, so a caller has to check both first.
 */
#include "engine/content_fingerprint.h"

#include <algorithm>
#include <cstring>

#include "engine/label_scan.h"
#include "engine/sha256.h"

namespace vornak {

namespace {

constexpr auto kLength = static_cast<std::int64_t>(sizeof kReplacementLabel - 1);

}  // namespace

std::vector<std::pair<std::int64_t, std::int64_t>> FingerprintRanges(std::int64_t size) {
  // Rounded down to a whole block: size 100000 gives 49152, so the ranges are 0-4096, 49152-53248
  // and 95904-100000.
  const std::int64_t middle = size / 2 / kFingerprintBlock * kFingerprintBlock;
  const std::pair<std::int64_t, std::int64_t> wanted[] = {
      {0, std::min(kFingerprintBlock, size)},
      {middle, std::min(middle + kFingerprintBlock, size)},
      {std::max<std::int64_t>(size - kFingerprintBlock, 0), size}};
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
  for (const auto& [begin, end] : wanted) {
    if (begin >= end) continue;
    // The begins never decrease, so comparing with the last range is enough. Ranges that only
    // touch merge too: size 10000 ends as the single range 0-10000.
    if (!ranges.empty() && begin <= ranges.back().second) {
      ranges.back().second = std::max(ranges.back().second, end);
    } else {
      ranges.emplace_back(begin, end);
    }
  }
  return ranges;
}

ContentBlocks ReadContentBlocks(LabelFile& file, std::string_view start) {
  ContentBlocks content;
  for (const auto& [begin, end] : FingerprintRanges(file.SizeWhenOpened())) {
    std::string bytes(static_cast<std::size_t>(end - begin), '\0');
    if (begin == 0 && static_cast<std::int64_t>(start.size()) >= end) {
      bytes.assign(start.substr(0, bytes.size()));
      content.blocks.emplace_back(begin, std::move(bytes));
      continue;
    }
    std::size_t got = 0;
    while (got < bytes.size()) {
      const ReadResult read = file.ReadAt(begin + static_cast<std::int64_t>(got),
                                          bytes.data() + got, bytes.size() - got);
      if (read.error != 0) {
        content.error = read.error;
        return content;
      }
      // The file ended before the size seen at opening; blocks already read are kept, and error
      // stays 0.
      if (read.bytes == 0) {
        content.ends_short = true;
        return content;
      }
      got += read.bytes;
    }
    content.blocks.emplace_back(begin, std::move(bytes));
  }
  return content;
}

bool LabelsWithin(std::int64_t begin, std::size_t length, const std::vector<std::int64_t>& places) {
  const std::int64_t end = begin + static_cast<std::int64_t>(length);
  return std::any_of(places.begin(), places.end(),
                     [&](std::int64_t place) { return place < end && place + kLength > begin; });
}

void PutLabels(std::string& bytes, std::int64_t begin, const std::vector<std::int64_t>& places,
               const char* label) {
  const std::int64_t end = begin + static_cast<std::int64_t>(bytes.size());
  for (const std::int64_t place : places) {
    // Clipped to the bytes held: a label at 4094, over bytes beginning at 4096, writes only its
    // last two characters, at 4096 and 4097.
    for (std::int64_t at = std::max(place, begin); at < std::min(place + kLength, end); ++at) {
      bytes[static_cast<std::size_t>(at - begin)] = label[at - place];
    }
  }
}

std::string FingerprintOf(const ContentBlocks& content, std::int64_t size,
                          const std::vector<std::int64_t>& labels) {
  Sha256 digest;
  digest.Update(std::to_string(size) + "\n");
  for (const auto& [begin, read] : content.blocks) {
    std::string bytes = read;
    PutLabels(bytes, begin, labels, kReplacementLabel);
    digest.Update(bytes);
  }
  const std::string hex = digest.HexDigest();
  // A failed digest must not come out as a bare prefix.
  return hex.empty() ? std::string() : "sha256:" + hex;
}

}  // namespace vornak
