#include "label_patcher.h"

#include "file_stream.h"
#include "label_scan.h"

namespace vornak {

int PatchNextLabel(std::FILE* stream, const char* pattern,
                   const char* replacement, std::FILE* progress) {
  FileStream file(stream);
  return ScanNextLabel(file, pattern, replacement, progress);
}

}  // namespace vornak
