// Text written for a terminal, shown in a message box: sentences are not
// broken where the terminal's 80 columns broke them, option rows read as
// a list, paragraphs stay apart.
#include "framework/win32/message_box_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vornak::testing {
namespace {

TEST(Win32MessageBoxText, TerminalLinesBecomeParagraphsAndAList) {
  const std::string usage =
      "Usage: tool [OPTION]... FILE...\n"
      "Does what a tool does to each FILE, and says so in a line that is long\n"
      "enough (as a terminal's 80 columns go) to be broken in two.\n"
      "\n"
      "  -q, --quiet    say nothing\n"
      "      --         take every argument after it as a file, even one that\n"
      "                   begins with a dash\n"
      "\n"
      "More: tool --help\n";
  EXPECT_EQ(fw::MessageBoxText(usage),
            "Usage: tool [OPTION]... FILE...\n"
            "Does what a tool does to each FILE, and says so in a line that is long "
            "enough (as a terminal's 80 columns go) to be broken in two.\n"
            "\n"
            "-q, --quiet: say nothing\n"
            "--: take every argument after it as a file, even one that begins with a dash\n"
            "\n"
            "More: tool --help");

  const std::string version =
      "Vornak 1.0\nCopyright (C) 2026 Someone\nLicense: MIT <https://x>.\nThis is free software.\n";
  EXPECT_EQ(fw::MessageBoxText(version),
            "Vornak 1.0\nCopyright (C) 2026 Someone\nLicense: MIT <https://x>.\n"
            "This is free software.");
}

}  // namespace
}  // namespace vornak::testing
