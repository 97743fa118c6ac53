// vornak-repair as a script sees it, on every system: its lines, its
// errors, its status.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <filesystem>

#include "build_settings.h"
#include "cli/cli_fixture.h"

namespace vornak::testing {
namespace {

// Each test lays out files in a temporary folder, runs vornak-repair as a separate program and
// compares exit status, standard output and standard error with what a script would rely on, often
// reading the files back as well. The fixture supplies one_, two_ and none_, which hold one label
// to rewrite, two, and none, and Updated builds the report line expected for a repaired file.
// Status 0 goes with a run without failures, 1 with a file or an output line that failed, 2 with
// bad usage. A real repair changes the files, so a later run in the same test starts from what the
// earlier one left, while a run with --check leaves them as they were.
TEST_F(CliTest, RepairsInTheOrderGivenAndPrintsOneLinePerChangedFile) {
  const ProgramResult run = Repair({one_, none_, two_});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, Updated(1, one_) + Updated(2, two_));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadBytes(two_).substr(188, 4), "dvsd");

  // The first run has already lower-cased these labels, so the second finds nothing to do. That is
  // still status 0, and the files get a line only because of --verbose: none_ got none in the run
  // above.
  const ProgramResult again = Repair({"--verbose", one_, two_});
  EXPECT_EQ(again.exit_status, 0);
  EXPECT_EQ(again.out, "No DVSD label within reach in " + one_ +
                           "\nNo DVSD label within reach in " + two_ + "\n");
}

// Four operands fail, each for its own reason, and the errors are expected in the order of the
// operands. One failure is enough for status 1, even though another file was repaired.
TEST_F(CliTest, EachFailureIsNamedOnStandardErrorAndTheRunGoesOn) {
  const std::string missing = dir_.File("missing.avi");
#ifdef _WIN32
  // Windows reserves these names for devices, so they need no setup and lie in no folder.
  const std::string special = "NUL", device = "COM1";
#else
  const std::string special = dir_.File("pipe.avi"), device = "/dev/null";
  // A plain open of a pipe for reading waits until somebody opens it for writing, and nobody does
  // here. A program that opened it that way would hang instead of reporting an error.
  ASSERT_EQ(::mkfifo(special.c_str(), 0600), 0);
#endif
  const std::string folder = dir_.path().string();
  // one_ stands last on purpose: its line can appear only if none of the four failures before it
  // ended the run.
  const ProgramResult run = Repair({missing, folder, special, device, one_});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, Updated(1, one_));
  EXPECT_EQ(run.err, "vornak-repair: " + missing + ": No such file or directory\n" +
                         "vornak-repair: " + folder + ": Is a directory\n" +
                         "vornak-repair: " + special + ": not a regular file\n" +
                         "vornak-repair: " + device + ": not a regular file\n");
}

#ifdef _WIN32
// A player or an editor that lets others read its file, not write it: the
// file is looked at, and a repair that would write it fails with that
// reason, in the dry run as in the real one; a file with nothing to change
// is no failure. Named and walked alike.
TEST_F(CliTest, AFileOthersMayOnlyReadIsLookedAtAndNamedOnlyIfItNeedsAWrite) {
  // The loop reads each row from both ends: --check in front means a dry run, -r at the back means
  // a walk. In {"-r"} both ends are the same element, which makes it a real walk.
  const std::vector<std::string> cases[] = {{"-p"}, {"--check"}, {"-r"}, {"--check", "-r"}};
  for (const std::vector<std::string>& options : cases) {
    SCOPED_TRACE(::testing::PrintToString(options));
    // The {"-r"} round really repairs one_, so its label is put back at the start of each round.
    // Without this the dry walk that follows would find nothing to update in it.
    WriteBytes(one_, LabelImage(600, {{300, "DVSD"}}));
    const std::string held_two = ReadBytes(two_), held_none = ReadBytes(none_);
    std::vector<HANDLE> held;
    for (const std::string& path : {two_, none_}) {
      // Sharing for reading alone makes Windows refuse an open for writing by others for as long
      // as this handle lives, while an open for reading still succeeds.
      held.push_back(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      ASSERT_NE(held.back(), INVALID_HANDLE_VALUE) << path;
    }
    std::vector<std::string> args = options;
    const bool walk = options.back() == "-r";
    // A walk is given the whole folder and so also meets one_, which nobody holds. The other
    // rounds name just the two held files, which is why they expect no output at all.
    if (walk) {
      args.push_back(dir_.path().string());
    } else {
      args.insert(args.end(), {two_, none_});
    }
    const ProgramResult run = Repair(args);
    // The handles have to stay open until the run has ended, since the sharing limit goes away
    // with them.
    for (HANDLE handle : held) CloseHandle(handle);
    EXPECT_EQ(run.exit_status, 1);
    const std::string one_line = (options.front() == "--check" ? "Would update 1 DVSD->dvsd in "
                                                               : "Updated 1 DVSD->dvsd in ") +
                                 one_ + "\n";
    EXPECT_EQ(run.out, walk ? one_line : "");
    // none_ is held in the same way as two_ but is missing here: it has no label to rewrite, so it
    // never needs the write that would be refused.
    EXPECT_EQ(run.err, "vornak-repair: " + two_ + ": another program holds it\n");
    EXPECT_EQ(ReadBytes(two_), held_two);
    EXPECT_EQ(ReadBytes(none_), held_none);
  }
}
#endif

#ifdef _WIN32
// `vornak-repair.exe ... | more` where the reader quits early: the lines
// that cannot be written are a failure, named as cmd.exe users know it.
TEST_F(CliTest, AReaderThatClosedThePipeIsABrokenPipe) {
  // TRUE makes both ends of the pipe inheritable, which lets the child process receive the write
  // end as its standard output.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE reader = nullptr, writer = nullptr;
  ASSERT_TRUE(CreatePipe(&reader, &writer, &inherit, 0)) << GetLastError();
  // The read end is closed before the program starts. That way the first write already fails
  // whatever the timing, and the child cannot inherit a copy that would keep the pipe alive.
  CloseHandle(reader);
  const ProgramResult run = RunProgram({VORNAK_REPAIR, one_}, "", writer);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "vornak-repair: write error: Broken pipe\n");
  // Losing the report line does not undo the repair: the label in the file is rewritten although
  // the status is 1.
  EXPECT_EQ(ReadBytes(one_).substr(300, 4), "dvsd");
}
#endif

// The dry run and the real one must agree on the count, here 2. The real repair comes last because
// it uses up the labels that the prediction is about. none_ gets no line, as --verbose is not
// given.
TEST_F(CliTest, CheckPredictsTheRepairAndChangesNothing) {
  const std::string before = ReadBytes(two_);
  const ProgramResult check = Repair({"--check", two_, none_});
  EXPECT_EQ(check.exit_status, 0);
  EXPECT_EQ(check.out, "Would update 2 DVSD->dvsd in " + two_ + "\n");
  EXPECT_EQ(ReadBytes(two_), before);
  EXPECT_EQ(Repair({two_}).out, Updated(2, two_));
}

// A file named and then met again by a walk is one file to the dry run, as
// to the repair: its identity is the same whichever way it was reached.
TEST_F(CliTest, CheckKnowsAFileNamedAndWalkedAsOne) {
  const std::vector<std::string> args = {two_, "-r", dir_.path().string()};
  std::vector<std::string> check_args = {"--check"};
  check_args.insert(check_args.end(), args.begin(), args.end());
  const ProgramResult check = Repair(check_args);
  EXPECT_EQ(check.exit_status, 0) << check.err;
  EXPECT_EQ(check.out, "Would update 2 DVSD->dvsd in " + two_ + "\nWould update 1 DVSD->dvsd in " +
                           one_ + "\n");
  const ProgramResult repair = Repair(args);
  EXPECT_EQ(repair.out, Updated(2, two_) + Updated(1, one_));
}

TEST_F(CliTest, UsageErrorsHelpAndVersion) {
  struct Case {
    std::vector<std::string> args;
    int status;
    // Compared as a beginning only, because the help and version texts go on after it. An empty
    // string here matches any output, whereas err is compared in full.
    std::string out_starts;
    std::string err;
  };
  const std::string try_help = "Try 'vornak-repair --help' for more information.\n";
  // A long option may be shortened as long as one option fits: --he can only be --help, but --ver
  // fits both --verbose and --version and is refused. "-x.avi" is read as a cluster of short
  // options, so the message names its first letter, x, and -y is not mentioned.
  const std::vector<Case> cases = {
      {{}, 2, "", "vornak-repair: no files given\n" + try_help},
      {{"--frobnicate", "x.avi"},
       2,
       "",
       "vornak-repair: unrecognized option '--frobnicate'\n" + try_help},
      {{"-x", "x.avi"}, 2, "", "vornak-repair: invalid option -- 'x'\n" + try_help},
      {{"-x.avi", "-y"}, 2, "", "vornak-repair: invalid option -- 'x'\n" + try_help},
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
    const ProgramResult run = Repair(c.args);
    EXPECT_EQ(run.exit_status, c.status);
    // Searching backwards from position 0 can match only at the very start, so the result is 0 for
    // a matching beginning and npos otherwise.
    EXPECT_EQ(run.out.rfind(c.out_starts, 0), 0u) << run.out;
    EXPECT_EQ(run.err, c.err);
  }
  const std::string help = Repair({"--help"}).out;
  EXPECT_NE(help.find("\nHome page: <http://"), std::string::npos) << help;
  EXPECT_NE(Repair({"--version"}).out.find("License: MIT"), std::string::npos);
}

// "-nv" stands for -n and -v together, and "--chec" is short enough to type yet still unambiguous.
// It follows a file name, so options also count after operands, and asking for the dry run twice
// does no harm.
TEST_F(CliTest, ShortOptionsCombineAndLongOnesAbbreviate) {
  const std::string before = ReadBytes(two_);
  const ProgramResult run = Repair({"-nv", none_, "--chec", two_});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "No DVSD label within reach in " + none_ + "\nWould update 2 DVSD->dvsd in " +
                         two_ + "\n");
  EXPECT_EQ(ReadBytes(two_), before);
}

TEST_F(CliTest, AVerboseWalkSaysWhenAFolderHoldsNoAviFile) {
  const std::filesystem::path folder = dir_.path() / "notes";
  // This makes "notes" as well as the folder inside it, so the walk has a level to go down. The
  // message still names only the folder given on the command line, and only once.
  std::filesystem::create_directories(folder / "empty");
  // The clip holds a label that a repair could rewrite. Its name alone keeps it out of the walk.
  WriteBytes((folder / "clip.mov").string(), LabelImage(600, {{112, "DVSD"}}));
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // Finding no AVI file is not a failure: all three rows expect status 0 and no error, and without
  // -v the walk says nothing.
  const Case cases[] = {
      {{"-rv", folder.string()}, "No AVI file in " + folder.string() + "\n"},
      {{"--check", "-rv", folder.string()}, "No AVI file in " + folder.string() + "\n"},
      {{"-r", folder.string()}, ""},
  };
  for (const Case& c : cases) {
    const ProgramResult run = Repair(c.args);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, c.out);
  }
  // A folder that holds one says what it found instead.
  const ProgramResult found = Repair({"--check", "-rv", dir_.path().string()});
  // This walk goes through "notes" too, which still has no AVI file. The message is about the
  // whole tree that was named, not about each folder in it.
  EXPECT_EQ(found.out.find("No AVI file"), std::string::npos) << found.out;
  EXPECT_NE(found.out.find("Would update 2 DVSD->dvsd"), std::string::npos) << found.out;
}

TEST_F(CliTest, DoubleDashEndsOptionsAndNamesKeepTheirBytes) {
  const std::string dash = "-n";  // would be --check without the "--"
#ifdef _WIN32
  const std::string odd = "tape back-quote`.avi";
#else
  // Not UTF-8: Latin-1 bytes, and a surrogate's code point.
  const std::string odd = "tape-\xff\xe9 back\\slash\xed\xa0\x80.avi";
#endif
  WriteBytes(dir_.File(dash), LabelImage(600, {{112, "DVSD"}}));
  WriteBytes(dir_.File(odd), LabelImage(600, {{112, "DVSD"}}));
  // Run inside the folder, so that the program gets the bare name "-n". With a path in front the
  // name would no longer begin with a dash, and "--" would not be put to the test.
  const ProgramResult run = Repair({"--", dash, odd}, dir_.path().string());
  EXPECT_EQ(run.exit_status, 0);
#ifdef _WIN32
  EXPECT_EQ(run.out, Updated(1, dash) + Updated(1, odd));
#else
  // Bytes that are no character are escaped, so the line pastes back into
  // a shell as exactly this name, as `ls` shows it.
  const std::string shown = "$'tape-\\377\\351 back\\\\slash\\355\\240\\200.avi'";
  EXPECT_EQ(run.out, Updated(1, dash) + Updated(1, shown));
  // Bash undoes the quoting: octal \377 is the byte 0xff, \351 is 0xe9, and \355\240\200 are 0xed
  // 0xa0 0x80. Getting `odd` back byte for byte shows that the printed name can be pasted.
  EXPECT_EQ(RunProgram({"/bin/bash", "-c", "printf %s " + shown}).out, odd);
#endif
}

#ifdef _WIN32
// cmd.exe hands a pattern to the program as it was typed, so the expansion tested here is the
// program's own work.
TEST_F(CliTest, WildcardsExpandAsCmdUsersExpect) {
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
  // Matches are expected sorted by name, not in the order of creation: "Band 10.avi" comes before
  // "Band 2.AVI" because '1' sorts before '2'. A question mark takes one character, so "Band
  // ?.avi" leaves out "Band 10.avi", while "clip?.avi" takes the alpha although it is two bytes in
  // UTF-8. "*." picks names without an extension, and "*.*" does not insist on a dot, so "no*.*"
  // includes "noext".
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
    // The pattern is relative to the working folder, and the reported names keep its folder part,
    // "tapes\", as the expected lines show.
    const ProgramResult run = Repair({"--check", c.pattern}, dir_.path().string());
    std::string expected;
    for (const std::string& name : c.repaired) {
      expected += "Would update 1 DVSD->dvsd in tapes\\" + name + "\n";
    }
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.exit_status, 0);
  }
  EXPECT_EQ(ReadBytes((tapes / "Band 1.avi_orig").string()), image);
  // A pattern without a match is reported as typed, like the name of a missing file, and gives
  // status 1.
  const ProgramResult none = Repair({"tapes\\*.mov"}, dir_.path().string());
  EXPECT_EQ(none.exit_status, 1);
  EXPECT_EQ(none.err, "vornak-repair: tapes\\*.mov: No such file or directory\n");
}
#endif

#ifdef _WIN32
// The same names are tried in three ways: given on the command line, found by a walk and matched
// by a pattern. The first run is a real repair, so that a mix-up would show in the bytes of the
// wrong file.
TEST_F(CliTest, NamesAreNeverBestFittedToAnotherFileWhateverTheCodePage) {
  // "Tape α.avi" through code page 1252 reads "Tape a.avi": another file.
  const std::string alpha = "Tape \xce\xb1.avi", lookalike = "Tape a.avi";
  const std::string cyrillic = "\xd0\x9b\xd0\xb5\xd0\xbd\xd1\x82\xd0\xb0.avi";  // "Лента"
  const std::string japanese = "\xe3\x83\x86\xe3\x83\xbc\xe3\x83\x97.avi";      // "テープ"
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  // Run in the build of each code page (the windows and windows-legacy
  // presets).
  for (const std::string& name : {alpha, lookalike, cyrillic, japanese})
    WriteBytes(dir_.File(name), image);
  // The look-alike exists but is not named. If the alpha were turned into a plain "a" on the way,
  // that file would be rewritten in place of the right one, and the check of its bytes below would
  // fail.
  const ProgramResult named = Repair({alpha, cyrillic, japanese}, dir_.path().string());
  EXPECT_EQ(named.err, "");
  EXPECT_EQ(named.out, Updated(1, alpha) + Updated(1, cyrillic) + Updated(1, japanese));
  EXPECT_EQ(named.exit_status, 0);
  EXPECT_EQ(ReadBytes(dir_.File(lookalike)), image) << "the look-alike is left alone";
  for (const std::string& name : {alpha, cyrillic, japanese})
    EXPECT_EQ(ReadBytes(dir_.File(name)), WithRepairedLabels(image, {112})) << name;

  // Found by a walk, matched by a pattern, the same.
  for (const std::string& name : {alpha, lookalike, cyrillic, japanese}) {
    // The real repair above lower-cased three of these files. They are written anew so that the
    // two dry runs below have a label to find in each.
    WriteBytes(dir_.File(name), image);
    ASSERT_EQ(ReadBytes(dir_.File(name)), image) << name << " rewritten";
  }
  const ProgramResult walked = Repair({"--check", "-r", "."}, dir_.path().string());
  EXPECT_EQ(walked.err, "");
  // Beside the fixture's own three, in the walk's order of names.
  std::string expected;
  // The order goes by character code: 'T' (0x54) comes before 'a' (0x61), and the Cyrillic and
  // Japanese names come after the ASCII ones. The fixture's file without labels gets no line,
  // since --verbose is not given.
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

// Covers both ways to reach such a name: `named` is given as a file, `found` lies in a folder that
// is walked. With -r a plain file is still accepted as an operand, and the lines follow the order
// of the operands.
TEST_F(CliTest, NamesOutsideAnyOneLegacyCodePageAreRepaired) {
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

TEST_F(CliTest, RecursiveRepairsTheAviFilesOfAFolderInSortedOrder) {
  namespace fs = std::filesystem;
  const fs::path root = dir_.path() / "tapes";
  fs::create_directories(root / "b-sub" / "deeper");
  fs::create_directories(dir_.path() / "elsewhere");
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  // All seven files hold the same label, so only name and place decide. The extension counts in
  // any case, as "Mixed.Avi" shows, while a file called just "avi" has no extension and is left
  // out.
  for (const fs::path& file : {root / "C.AVI", root / "a.avi", root / "b-sub" / "Mixed.Avi",
                               root / "b-sub" / "deeper" / "z.avi", root / "notes.txt",
                               root / "avi", dir_.path() / "elsewhere" / "outside.avi"}) {
    WriteBytes(file.string(), image);
  }
  // Links out of the tree and round in a circle; on Windows they are
  // reparse points, which the walk skips the same way.
  const auto link = [](const fs::path& target, const fs::path& at) {
#ifdef _WIN32
    return CreateSymbolicLinkA(at.string().c_str(), target.string().c_str(),
                               SYMBOLIC_LINK_FLAG_DIRECTORY) != 0;
#else
    std::error_code error;
    // With an error code the call reports a refused link instead of throwing, so that both systems
    // return false and the assertion below fails the test.
    fs::create_directory_symlink(target, at, error);
    return !error;
#endif
  };
  // The first link leads to a file outside the tree, the second back to the root. A walk that
  // followed them would change outside.avi, or go round without end.
  ASSERT_TRUE(link(dir_.path() / "elsewhere", root / "linked"));
  ASSERT_TRUE(link(root, root / "b-sub" / "loop"));

  // This run must leave the labels alone, or the walk after it would not find all four files still
  // to be repaired.
  const ProgramResult plain = Repair({root.string()});
  EXPECT_EQ(plain.exit_status, 1) << "a folder without -r stays an error";

  const ProgramResult run = Repair({"-r", root.string()});
  EXPECT_EQ(run.exit_status, 0);
  // Sorted by character code, not as in a dictionary: 'C' is 0x43 and 'a' is 0x61, so "C.AVI"
  // comes first. What lies in "b-sub" follows, as 'b' is 0x62.
  EXPECT_EQ(run.out, Updated(1, (root / "C.AVI").string()) + Updated(1, (root / "a.avi").string()) +
                         Updated(1, (root / "b-sub" / "Mixed.Avi").string()) +
                         Updated(1, (root / "b-sub" / "deeper" / "z.avi").string()));
  EXPECT_EQ(ReadBytes((root / "notes.txt").string()), image);
  EXPECT_EQ(ReadBytes((dir_.path() / "elsewhere" / "outside.avi").string()), image)
      << "a link to a folder is not followed";
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace vornak::testing
