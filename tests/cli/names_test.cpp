// File names as given and as printed, on every system: their bytes kept,
// and on Windows the patterns and code pages cmd.exe users meet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"

namespace vornak::testing {
namespace {

TEST_F(NamesTest, DoubleDashEndsOptionsAndNamesKeepTheirBytes) {
  const std::string dash = "-n";  // would be --check without the "--"
#ifdef _WIN32
  const std::string odd = "tape back-quote`.avi";
#else
  // Not UTF-8: Latin-1 bytes, and a surrogate's code point.
  const std::string odd = "tape-\xff\xe9 back\\slash\xed\xa0\x80.avi";
#endif
  WriteBytes(dir_.File(dash), LabelImage(600, {{112, "DVSD"}}));
  WriteBytes(dir_.File(odd), LabelImage(600, {{112, "DVSD"}}));
  const ProgramResult run = Repair({"--", dash, odd}, dir_.path().string());
  EXPECT_EQ(run.exit_status, 0);
#ifdef _WIN32
  EXPECT_EQ(run.out, Updated(1, dash) + Updated(1, odd));
#else
  // Bytes that are no character are escaped, so the line pastes back into
  // a shell as exactly this name, as `ls` shows it.
  const std::string shown = "$'tape-\\377\\351 back\\\\slash\\355\\240\\200.avi'";
  EXPECT_EQ(run.out, Updated(1, dash) + Updated(1, shown));
  EXPECT_EQ(RunProgram({"/bin/bash", "-c", "printf %s " + shown}).out, odd);
#endif
}

#ifdef _WIN32
TEST_F(NamesTest, WildcardsExpandAsCmdUsersExpect) {
  namespace fs = std::filesystem;
  const fs::path tapes = dir_.path() / "tapes";
  fs::create_directories(tapes);
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  // Backups whose 8.3 short names end in .AVI all the same, beside captures:
  // "Ελληνικά.avi" and "clipα.avi" are matched letter by letter in
  // UTF-16, with the system's case rule; "noext" has no extension.
  const std::string greek = "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac.avi";
  const std::string alpha = "clip\xce\xb1.avi";
  const std::vector<std::string> captures = {"Band 1.avi", "Band 2.AVI", "Band 10.avi",
                                             greek,        alpha,        "noext"};
  for (const char* name : {"notes.txt", "Band 1.avi_orig", "Band 3.avi2", "notes.avix"}) {
    WriteBytes((tapes / name).string(), image);
  }
  struct Case {
    std::string pattern;
    std::vector<std::string> repaired;  // in the order reported
  };
  const Case cases[] = {
      {"tapes\\*.AVI", {"Band 1.avi", "Band 10.avi", "Band 2.AVI", alpha, greek}},
      {"tapes\\Band ?.avi", {"Band 1.avi", "Band 2.AVI"}},
      {"tapes\\clip?.avi", {alpha}},
      // "ελλ*.AVI", lower case.
      {"tapes\\\xce\xb5\xce\xbb\xce\xbb*.AVI", {greek}},
      {"tapes\\*.", {"noext"}},
      {"tapes\\no*.*", {"noext", "notes.avix", "notes.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    for (const std::string& name : captures) WriteBytes(tapes.string() + "\\" + name, image);
    for (const char* name : {"notes.txt", "notes.avix"}) WriteBytes((tapes / name).string(), image);
    const ProgramResult run = Repair({"--check", c.pattern}, dir_.path().string());
    std::string expected;
    for (const std::string& name : c.repaired) {
      expected += "Would update 1 DVSD->dvsd in tapes\\" + name + "\n";
    }
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.exit_status, 0);
  }
  EXPECT_EQ(ReadBytes((tapes / "Band 1.avi_orig").string()), image);
  const ProgramResult none = Repair({"tapes\\*.mov"}, dir_.path().string());
  EXPECT_EQ(none.exit_status, 1);
  EXPECT_EQ(none.err, "vornak-repair: tapes\\*.mov: No such file or directory\n");
}
#endif

#ifdef _WIN32
// A pattern takes what the folder's listing returns, as cmd.exe's own
// commands do: the files, and the folders only where folders are walked.
// (A file with a device's name that a listing returns is only a name
// there: tests/windows/device_named_folders_test.sh shows it repaired.)
TEST_F(NamesTest, APatternTakesTheFilesItListsAndItsFoldersOnlyWithR) {
  namespace fs = std::filesystem;
  const fs::path tapes = dir_.path() / "tapes";
  fs::create_directories(tapes / "sub");
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const std::string files =
      "Would update 1 DVSD->dvsd in tapes\\a.avi\n"
      "Would update 1 DVSD->dvsd in tapes\\b\n";
  for (const Case& c :
       {Case{{"--check", "tapes\\*.*"}, files}, Case{{"--check", "tapes\\*"}, files},
        Case{{"--check", "-v", "tapes\\*."},
             "Would update 1 DVSD->dvsd in tapes\\b\n"
             "Passed over the folder tapes\\sub (no -r)\n"},
        Case{{"--check", "-r", "tapes\\*"},
             files + "Would update 1 DVSD->dvsd in tapes\\sub\\inner.avi\n"}}) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    for (const char* name : {"a.avi", "b", "sub\\inner.avi"})
      WriteBytes((tapes / name).string(), image);
    const ProgramResult run = Repair(c.args, dir_.path().string());
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_status, 0);
  }
}
#endif

#ifdef _WIN32
TEST_F(NamesTest, NamesAreNeverBestFittedToAnotherFileWhateverTheCodePage) {
  // "Tape α.avi" through code page 1252 reads "Tape a.avi": another file.
  const std::string alpha = "Tape \xce\xb1.avi", lookalike = "Tape a.avi";
  const std::string cyrillic = "\xd0\x9b\xd0\xb5\xd0\xbd\xd1\x82\xd0\xb0.avi";  // "Лента"
  const std::string japanese = "\xe3\x83\x86\xe3\x83\xbc\xe3\x83\x97.avi";      // "テープ"
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  // Run in the build of each code page (the windows and windows-legacy
  // presets).
  for (const std::string& name : {alpha, lookalike, cyrillic, japanese})
    WriteBytes(dir_.File(name), image);
  const ProgramResult named = Repair({alpha, cyrillic, japanese}, dir_.path().string());
  EXPECT_EQ(named.err, "");
  EXPECT_EQ(named.out, Updated(1, alpha) + Updated(1, cyrillic) + Updated(1, japanese));
  EXPECT_EQ(named.exit_status, 0);
  EXPECT_EQ(ReadBytes(dir_.File(lookalike)), image) << "the look-alike is left alone";
  for (const std::string& name : {alpha, cyrillic, japanese})
    EXPECT_EQ(ReadBytes(dir_.File(name)), WithRepairedLabels(image, {112})) << name;

  // Found by a walk, matched by a pattern, the same.
  for (const std::string& name : {alpha, lookalike, cyrillic, japanese}) {
    WriteBytes(dir_.File(name), image);
    ASSERT_EQ(ReadBytes(dir_.File(name)), image) << name << " rewritten";
  }
  const ProgramResult walked = Repair({"--check", "-r", "."}, dir_.path().string());
  EXPECT_EQ(walked.err, "");
  // Beside the fixture's own three, in the walk's order of names.
  std::string expected;
  for (const std::string& name :
       {lookalike, alpha, std::string("a-two.avi"), std::string("b-one.avi"), cyrillic, japanese}) {
    expected += "Would update " + std::string(name == "a-two.avi" ? "2" : "1") +
                " DVSD->dvsd in .\\" + name + "\n";
  }
  EXPECT_EQ(walked.out, expected);
  EXPECT_EQ(walked.exit_status, 0);
  const ProgramResult matched = Repair({"--check", "T*.avi"}, dir_.path().string());
  EXPECT_EQ(matched.err, "");
  EXPECT_EQ(matched.out, "Would update 1 DVSD->dvsd in " + lookalike +
                             "\nWould update 1 DVSD->dvsd in " + alpha + "\n");
  EXPECT_EQ(matched.exit_status, 0);
}
#endif

TEST_F(NamesTest, NamesOutsideAnyOneLegacyCodePageAreRepaired) {
  // Built as bytes: these names are UTF-8, which is also the code page of
  // the programs' (and these tests') narrow file calls on Windows.
  const std::string separator(1, std::filesystem::path::preferred_separator);
  const std::string folder = dir_.path().string() + separator + "Vid\xc3\xa9os";  // "Vidéos"
  const std::string named =
      dir_.path().string() + separator + "Ferien_\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.avi";
  const std::string found =
      folder + separator + "\xce\x9a\xce\xb1\xcf\x83\xce\xad\xcf\x84\xce\xb1.avi";  // Greek
#ifdef _WIN32
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
#else
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
#endif
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  WriteBytes(named, image);
  WriteBytes(found, image);
  const ProgramResult run = Repair({"-r", named, folder});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, Updated(1, named) + Updated(1, found));
  EXPECT_EQ(ReadBytes(named).substr(112, 4), "dvsd");
  EXPECT_EQ(ReadBytes(found).substr(112, 4), "dvsd");
}

}  // namespace
}  // namespace vornak::testing
