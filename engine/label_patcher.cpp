/*
 * Wraps the caller's stream for one ScanNextLabel step.
 */
#include "engine/label_patcher.h"

#include "engine/file_stream.h"
#include "engine/platform_file.h"

namespace vornak {

int PatchNextLabel(std::FILE* stream, const char* pattern, const char* replacement,
                   std::FILE* progress) {
  // Starting from the stream's own offset keeps label offsets absolute.
  FileStream file(stream, TellStream(stream));
  return static_cast<int>(ScanNextLabel(file, pattern, replacement, progress));
}

}  // namespace vornak
