// The whole of vornak-repair, given its arguments in UTF-8; each system's
// entry point (posix/entry.cpp, windows/entry.cpp) hands them over.
#pragma once

namespace vornak::cli {

int Main(int argc, char** argv);

}  // namespace vornak::cli
