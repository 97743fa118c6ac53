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
      "Usage: Vornak [OPTION]... [FILE|FOLDER]...\n"
      "Opens Vornak's repair dialog with each FILE, and the AVI files below each\n"
      "FOLDER (*.avi, any case), queued as if chosen with \"Select AVI's\".\n"
      "\n"
      "  -h, --help     show this help and exit\n"
      "      --version  show the version and exit\n"
      "      --         take every argument after it as a file, even one that\n"
      "                   begins with a dash\n"
      "\n"
      "For terminals and scripts: vornak-repair --help\n";
  EXPECT_EQ(fw::MessageBoxText(usage),
            "Usage: Vornak [OPTION]... [FILE|FOLDER]...\n"
            "Opens Vornak's repair dialog with each FILE, and the AVI files below each "
            "FOLDER (*.avi, any case), queued as if chosen with \"Select AVI's\".\n"
            "\n"
            "-h, --help: show this help and exit\n"
            "--version: show the version and exit\n"
            "--: take every argument after it as a file, even one that begins with a dash\n"
            "\n"
            "For terminals and scripts: vornak-repair --help");

  const std::string version =
      "Vornak 1.0\nCopyright (C) 2026 Someone\nLicense: MIT <https://x>.\nThis is free software.\n";
  EXPECT_EQ(fw::MessageBoxText(version),
            "Vornak 1.0\nCopyright (C) 2026 Someone\nLicense: MIT <https://x>.\n"
            "This is free software.");
}

}  // namespace
}  // namespace vornak::testing
