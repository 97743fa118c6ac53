/*
 * Closes stdout and folds its first failure, and any on stderr, into one result.
 */
#include "cli/standard_streams.h"

#include <cerrno>
#include <cstring>

namespace vornak::cli {

bool CloseStandardStreams(int output_error) {
  errno = 0;
  // An error passed in wins over one from the close.
  if (std::fclose(stdout) != 0 && output_error == 0) output_error = LastWriteError();
  if (output_error != 0)
    std::fprintf(stderr, "vornak-repair: write error: %s\n", std::strerror(output_error));
  return output_error == 0 && std::ferror(stderr) == 0;
}

}  // namespace vornak::cli
