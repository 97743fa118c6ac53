// The scan itself, written once over any stream that offers byte reads,
// positions and label writes: the C stream of PatchNextLabel and the file
// window of the repair and the dry run all run it, so they cannot disagree
// about which bytes a repair touches.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vornak {

inline constexpr char kLabelPattern[] = "DVSD";
inline constexpr char kReplacementLabel[] = "dvsd";

// One step compares at most this many bytes before it gives up on the file.
inline constexpr int kLabelScanWindow = 1024;
// After a rewrite the scan resumes this many bytes before the end of the
// label, so a label that the matcher passed over just in front of it (an
// extra 'D', say) still gets a chance.
inline constexpr int kRescanStepBack = 10;

// The result of one step. The first two keep their classic values 0 and 1.
enum class ScanStep : int {
  kLabelRewritten = 0,  // a label was rewritten and reached the file
  kNoLabelFound = 1,    // end of file, or the window was used up
  kWriteFailed = 2,     // a seek, write or flush failed; stop patching
  kReadFailed = 3       // a read failed; what lies beyond it is unknown
};

// Stream must offer:
//   int Get();                        next byte as unsigned char, or EOF
//   bool AtEnd() const;               end-of-file indicator, as feof
//   bool ReadFailed() const;          error indicator, as ferror
//   std::int64_t Position() const;    offset of the next byte, as ftell
//   bool WriteAt(std::int64_t offset, const char* bytes, std::size_t n);
//                                     true once the bytes reached the file
//   bool Seek(std::int64_t offset);   absolute reposition for reading
// and may offer
//   int SkipUntil(char c, int most); passes over at most `most` bytes held
//                                     in memory that are not `c`; returns
//                                     how many
template <typename Stream>
ScanStep ScanNextLabel(Stream& stream, const char* pattern, const char* replacement,
                       std::FILE* progress) {
  std::size_t j = 0;
  std::int64_t label_start = 0;
  for (int examined = 0;;) {
    // A stream that holds its bytes can pass over those that cannot start
    // the pattern in one go; they count against the window all the same.
    if constexpr (requires { stream.SkipUntil(pattern[0], examined); }) {
      if (j == 0) examined += stream.SkipUntil(pattern[0], kLabelScanWindow - examined);
    }
    const int byte = stream.Get();
    // A failed read is not the end of the file: nothing is known past it.
    if (byte == EOF && stream.ReadFailed()) return ScanStep::kReadFailed;
    // End of file wins over the window, so a short file always ends as none.
    if (stream.AtEnd()) return ScanStep::kNoLabelFound;
    if (++examined > kLabelScanWindow) return ScanStep::kNoLabelFound;
    if (static_cast<unsigned char>(byte) != static_cast<unsigned char>(pattern[j])) {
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
  if (!stream.WriteAt(label_start, replacement, length)) return ScanStep::kWriteFailed;
  if (progress != nullptr) std::fputc('.', progress);
  // Resume a few bytes in front of the label; a label this close to the
  // start of the file has nothing in front of it, so resume just past it.
  const std::int64_t label_end = label_start + static_cast<std::int64_t>(length);
  const std::int64_t resume = label_end - kRescanStepBack;
  if (!stream.Seek(resume >= 0 ? resume : label_end)) return ScanStep::kWriteFailed;
  return ScanStep::kLabelRewritten;
}

}  // namespace vornak
