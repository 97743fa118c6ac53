#include "label_patcher.h"

#include "file_stream.h"
#include "platform_file.h"
#include "label_scan.h"

namespace vornak {

int PatchNextLabel(std::FILE* stream, const char* pattern,
                   const char* replacement, std::FILE* progress) {
  FileStream file(stream, TellStream(stream));
  return ScanNextLabel(file, pattern, replacement, progress);
}

}  // namespace vornak
