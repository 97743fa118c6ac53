#include "framework/win32/message_box_text.h"

namespace fw {

namespace {

// A line was broken only for the terminal's width if it is long and ends
// inside a sentence; a short one (a title, a copyright line) or one that
// ends a sentence keeps its break.
bool BrokenForWidth(std::string_view line) {
  const char last = line.back();
  return line.size() >= 60 && last != '.' && last != '!' && last != '?' && last != ':';
}

}  // namespace

std::string MessageBoxText(std::string_view terminal_text) {
  std::string text;
  bool in_paragraph = false;
  bool break_kept = false;  // the line before ends as a line
  while (!terminal_text.empty()) {
    const std::size_t end = terminal_text.find('\n');
    std::string_view line = terminal_text.substr(0, end);
    terminal_text.remove_prefix(end == std::string_view::npos ? terminal_text.size() : end + 1);
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos) {  // a blank line parts paragraphs
      if (in_paragraph) text += "\n\n";
      in_paragraph = false;
      continue;
    }
    line.remove_prefix(indent);
    if (indent > 0 && line.front() == '-') {
      // An option row: its name, then its description past a gap.
      const std::size_t gap = line.find("  ");
      const std::size_t description =
          gap == std::string_view::npos ? gap : line.find_first_not_of(' ', gap);
      if (in_paragraph) text += '\n';
      text += line.substr(0, gap);
      if (description != std::string_view::npos) {
        text += ": ";
        text += line.substr(description);
      }
      break_kept = false;
    } else {
      if (in_paragraph) text += break_kept ? '\n' : ' ';
      text += line;
      break_kept = !BrokenForWidth(line);
    }
    in_paragraph = true;
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace fw
