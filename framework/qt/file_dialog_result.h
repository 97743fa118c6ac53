// Inside the Qt backend: the result of the file-open dialog as Windows
// writes it into its buffer.
#pragma once

#include <string>
#include <vector>

namespace fw {
// The result of choosing `paths` in one dialog: the one full path, or the
// folder and then each name, each ended by a NUL, then one more NUL.
std::string FileDialogResult(const std::vector<std::string>& paths);
}  // namespace fw
