// The scan itself, written once over any stream that offers byte reads,
// positions and label writes: the real file stream and the dry run both
// use it, so they cannot disagree about which bytes a repair touches.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "label_patcher.h"

namespace vornak {

// Stream must offer:
//   int Get();                        next byte as unsigned char, or EOF
//   bool AtEnd() const;               end-of-file indicator, as feof
//   std::int64_t Position() const;    offset of the next byte, as ftell
//   bool WriteAt(std::int64_t offset, const char* bytes, std::size_t n);
//                                     true once the bytes reached the file
//   bool Seek(std::int64_t offset);   absolute reposition for reading
template <typename Stream>
int ScanNextLabel(Stream& stream, const char* pattern, const char* replacement,
                  std::FILE* progress) {
  std::size_t j = 0;
  std::int64_t label_start = 0;
  for (int examined = 0;;) {
    const int byte = stream.Get();
    // End of file wins over the window, so a short file always ends as none.
    if (stream.AtEnd()) return kNoLabelFound;
    if (++examined > kLabelScanWindow) return kNoLabelFound;
    if (static_cast<unsigned char>(byte) !=
        static_cast<unsigned char>(pattern[j])) {
      // The breaking byte is not retried as a new start: D,D,V,S,D is no
      // match. Files repaired before depend on exactly this reach.
      j = 0;
      continue;
    }
    if (j == 0) label_start = stream.Position() - 1;
    if (pattern[j + 1] != '\0') {
      ++j;
      continue;
    }
    break;
  }

  const std::size_t length = std::strlen(replacement);
  if (!stream.WriteAt(label_start, replacement, length)) {
    return kLabelWriteFailed;
  }
  if (progress != nullptr) std::fputc('.', progress);
  // Resume a few bytes in front of the label; a label this close to the
  // start of the file has nothing in front of it, so resume just past it.
  const std::int64_t label_end = label_start + static_cast<std::int64_t>(length);
  const std::int64_t resume = label_end - kRescanStepBack;
  if (!stream.Seek(resume >= 0 ? resume : label_end)) return kLabelWriteFailed;
  return kLabelRewritten;
}

}  // namespace vornak
