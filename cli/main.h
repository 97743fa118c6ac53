// The whole of vornak-repair, given its arguments in UTF-8; each system's
// entry point (entry_posix.cpp, entry_windows.cpp) hands them over.
#pragma once

namespace vornak::cli {

int Main(int argc, char** argv);

}  // namespace vornak::cli
