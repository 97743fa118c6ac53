// Text written for a terminal, laid out for a message box. Windows only.
#pragma once

#include <string>
#include <string_view>

namespace fw {

// A terminal's text has hard line breaks inside its sentences and aligns
// option rows in columns of spaces; a message box wraps lines itself and
// shows a proportional font. So the lines of a paragraph are joined, each
// option row ("  -h, --help     what it does") becomes "-h, --help: what
// it does" on a line of its own, with the lines that continue it, and
// blank lines still part paragraphs. Short lines keep their breaks.
std::string MessageBoxText(std::string_view terminal_text);

}  // namespace fw
