// The command line: usage errors, --help, --version, and how options
// are spelt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_settings.h"
#include "cli/cli_fixture.h"

namespace vornak::testing {
namespace {

// Runs the repair program once per argument list and compares its exit status, standard output and
// standard error with fixed texts. A table drives the cases that never get as far as a file; the
// second test mixes option spellings over two real files and checks that a dry run changes
// nothing.
TEST_F(OptionsTest, UsageErrorsHelpAndVersion) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out_starts;
    std::string err;
  };
  const std::string try_help = "Try 'vornak-repair --help' for more information.\n";
  // Short options are read letter by letter from the left, so -dash.avi is refused at 'd' and, of
  // -x.avi and -y, only 'x' is named. A long name may be cut while one option fits: --he does, but
  // --ver begins both --verbose and --version.
  const std::vector<Case> cases = {
      {{}, 2, "", "vornak-repair: no files given\n" + try_help},
      {{"--frobnicate", "x.avi"},
       2,
       "",
       "vornak-repair: unrecognized option '--frobnicate'\n" + try_help},
      {{"-x", "x.avi"}, 2, "", "vornak-repair: invalid option -- 'x'\n" + try_help},
      {{"-x.avi", "-y"}, 2, "", "vornak-repair: invalid option -- 'x'\n" + try_help},
      {{"--check", "-dash.avi"}, 2, "", "vornak-repair: invalid option -- 'd'\n" + try_help},
      {{"--sync", "-zz"}, 2, "", "vornak-repair: invalid option -- 'z'\n" + try_help},
      {{"--ver", "x.avi"},
       2,
       "",
       "vornak-repair: option '--ver' is ambiguous; possibilities: '--verbose' '--version'\n" +
           try_help},
      {{"--verbose=yes", "x.avi"},
       2,
       "",
       "vornak-repair: option '--verbose' doesn't allow an argument\n" + try_help},
      {{"--help"}, 0, "Usage: vornak-repair [OPTION]... FILE...", ""},
      {{"--he"}, 0, "Usage: vornak-repair [OPTION]... FILE...", ""},
      {{"--version"}, 0, "vornak-repair " VORNAK_VERSION "\n" VORNAK_COPYRIGHT "\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ProgramResult run = Repair(c.args);
    EXPECT_EQ(run.exit_status, c.status);
    // Matches only the start, so an empty out_starts accepts any output; standard error must match
    // exactly.
    EXPECT_EQ(run.out.rfind(c.out_starts, 0), 0u) << run.out;
    EXPECT_EQ(run.err, c.err);
  }
  const std::string help = Repair({"--help"}).out;
  EXPECT_NE(help.find("\nHome page: <http://"), std::string::npos) << help;
  EXPECT_NE(Repair({"--version"}).out.find("License: MIT"), std::string::npos);
}

TEST_F(OptionsTest, ShortOptionsCombineAndLongOnesAbbreviate) {
  const std::string before = ReadBytes(two_);
  // -nv is two options in one word, and --chec is still read as an option after a file name.
  const ProgramResult run = Repair({"-nv", none_, "--chec", two_});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "No DVSD label within reach in " + none_ +
                         ": its labels read dvsd already\nWould update 2 DVSD->dvsd in " + two_ +
                         "\n");
  EXPECT_EQ(ReadBytes(two_), before);
}

}  // namespace
}  // namespace vornak::testing
