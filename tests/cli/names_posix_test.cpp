// Printed names on POSIX systems: control bytes and other strange names
// quoted so each reads back as exactly one file.
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_fixture.h"

namespace vornak::testing {
namespace {

TEST_F(NamesTest, EachPrintedNameReadsBackAsExactlyOneFile) {
  struct Case {
    std::string name;
    std::string shown;
    std::string locale = "C.UTF-8";
  };
  const Case cases[] = {
      {"holiday.avi\nUpdated 1 DVSD->dvsd in victim.avi",
       "$'holiday.avi\\nUpdated 1 DVSD->dvsd in victim.avi'"},
      {"it's\x1b[31m\x07.avi", "$'it\\'s\\033[31m\\a.avi'"},
      // Not the same line as the file named a, newline, b.avi.
      {"$'a\\nb.avi'", R"('$'\''a\nb.avi'\''')"},
      {"a\nb.avi", "$'a\\nb.avi'"},
      // C1 controls, as a raw byte and in UTF-8: CSI and NEL.
      {"csi\x9b"
       "31m.avi",
       "$'csi\\23331m.avi'"},
      {"nel\xc2\x85.avi", "$'nel\\302\\205.avi'"},
      {"two words.avi", "'two words.avi'"},
      {"~home.avi", "'~home.avi'"},
      {"plain-name_1.avi", "plain-name_1.avi"},
      {"caf\xc3\xa9.avi", "caf\xc3\xa9.avi"},
      // Bytes that are no UTF-8 character, and in a locale that is not
      // UTF-8 every byte past ASCII, are escaped as `ls` escapes them.
      {"bad\xff\xfe.avi", "$'bad\\377\\376.avi'"},
      {"cut\xc3.avi", "$'cut\\303.avi'"},
      {"caf\xc3\xa9.avi", "$'caf\\303\\251.avi'", "C"},
      {"it's caf\xc3\xa9.avi", "$'it\\'s caf\\303\\251.avi'", "POSIX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown + " in " + c.locale);
    WriteBytes(dir_.File(c.name), LabelImage(600, {{112, "DVSD"}}));
    const ProgramResult run = RunProgram(
        {"/usr/bin/env", "LC_ALL=" + c.locale, VORNAK_REPAIR, c.name}, dir_.path().string());
    EXPECT_EQ(run.out, Updated(1, c.shown));
    EXPECT_EQ(run.exit_status, 0);
    // What the shell makes of the printed name is the name itself.
    const ProgramResult echoed = RunProgram({"/bin/bash", "-c", "printf %s " + c.shown});
    EXPECT_EQ(echoed.out, c.name);
  }
}

// An empty name is named as the shell writes one, so the message's path
// is never an empty field.
TEST_F(NamesTest, AnEmptyNameIsQuoted) {
  const ProgramResult run = Repair({""});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "vornak-repair: '': No such file or directory\n");
}

}  // namespace
}  // namespace vornak::testing
