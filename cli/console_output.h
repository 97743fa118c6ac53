// Text for a Windows console window. The names the program prints are in
// its code page (UTF-8, by its manifest), while a console shows bytes in an
// output code page of its own; handed over as UTF-16, they show as they
// are. Output redirected to a file or a pipe keeps its bytes.
#pragma once

#include <cstdio>
#include <string_view>

namespace vornak::cli {

// Writes `text` to `stream` if that is a Windows console, and says whether
// it was; false elsewhere, and the caller writes the bytes as ever.
bool WriteToConsole(std::FILE* stream, std::string_view text);

}  // namespace vornak::cli
