/*
 * Hashes a file in one pass for several ways of reading it. ReadAndDigest feeds each block to one
 * Sha256 per way, and DigestWholeFile adds the closing progress call on success and failure alike.
 * The hex strings stand in the order of `ways`, and a failure leaves none.
 */
#include "engine/whole_digest.h"

#include <cerrno>
#include <memory>
#include <string_view>

#include "engine/content_fingerprint.h"
#include "engine/sha256.h"

namespace vornak {

namespace {

// Large reads for a large file: the system's read-ahead keeps up, and the
// calls stay few (a 13 GB capture: 13,000 reads).
constexpr std::size_t kStep = 1 << 20;

WholeDigests ReadAndDigest(LabelFile& file, const std::vector<DigestedAs>& ways,
                           const DigestProgress& progress) {
  WholeDigests result;
  std::vector<std::unique_ptr<Sha256>> digests;
  for (std::size_t i = 0; i < ways.size(); ++i) digests.push_back(std::make_unique<Sha256>());
  const std::int64_t size = file.SizeWhenOpened();
  std::string block(kStep, '\0');
  std::string labelled;
  for (std::int64_t at = 0; at < size;) {
    // Bytes appended since the open stay out of the digest: a size of 1,500,000 is read as
    // 1,048,576 and then 451,424.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(kStep, size - at));
    const ReadResult read = file.ReadAt(at, block.data(), wanted);
    if (read.error != 0) {
      result.error = read.error;
      return result;
    }
    if (read.bytes == 0) {
      result.ends_short = true;
      return result;
    }
    const std::string_view bytes(block.data(), read.bytes);
    for (std::size_t i = 0; i < ways.size(); ++i) {
      if (!LabelsWithin(at, bytes.size(), ways[i].places)) {
        digests[i]->Update(bytes);
        continue;
      }
      // Labels go into a copy, because the next way needs the block as it was read.
      labelled.assign(bytes);
      PutLabels(labelled, at, ways[i].places, ways[i].label);
      digests[i]->Update(labelled);
    }
    // A read may return less than was wanted, so the next one starts where this one ended.
    at += static_cast<std::int64_t>(read.bytes);
    if (progress) progress(at, size);
  }
  for (const std::unique_ptr<Sha256>& digest : digests) {
    result.hex.push_back(digest->HexDigest());
    // One digest that fails discards those already taken.
    if (result.hex.back().empty()) {
      result.hex.clear();
      result.error = ENOMEM;
      return result;
    }
  }
  return result;
}

}  // namespace

WholeDigests DigestWholeFile(LabelFile& file, const std::vector<DigestedAs>& ways,
                             const DigestProgress& progress) {
  WholeDigests result = ReadAndDigest(file, ways, progress);
  if (progress) progress(-1, file.SizeWhenOpened());
  return result;
}

}  // namespace vornak
