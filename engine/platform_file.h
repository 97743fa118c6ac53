// Everything the engine needs from the operating system beyond ISO C lives
// behind these few calls; platform_file.cpp holds both implementations.
#pragma once

#include <cstdint>
#include <cstdio>

namespace vornak {

struct OpenedFile {
  std::FILE* stream = nullptr;  // owned by the caller when set
  bool not_regular = false;     // the path names a directory, FIFO, device...
  int error = 0;                // errno of a failed open
};

// Opens an existing regular file for update ("r+b") without blocking and
// without touching anything that is not a regular file.
OpenedFile OpenRegularFileForUpdate(const char* path);

// The same, read only, for a dry run.
OpenedFile OpenRegularFileForReading(const char* path);

// 64-bit stream positions, whatever the width of long.
int SeekStream(std::FILE* stream, std::int64_t offset, int origin);
std::int64_t TellStream(std::FILE* stream);

}  // namespace vornak
