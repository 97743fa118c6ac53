// The change log and its undo: every change on record, and put back to
// the byte where the file is still as the repair left it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "support/setup_failure.h"

namespace vornak::testing {
namespace {

namespace fs = std::filesystem;

std::string Restored(int count, const std::string& path) {
  return "Restored " + std::to_string(count) + " dvsd->DVSD in " + path + "\n";
}

// Captures whose names an archive has: hidden, beyond the Latin script, and
// deep in a long path.
class ChangeLogTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    log_ = logs_.File("changes.jsonl");
    const fs::path deep = dir_.path() / std::string(60, 'd') / std::string(60, 'e') /
                          std::string(60, 'e') / std::string(60, 'p');
    fs::create_directories(deep);
    for (const std::string& path :
         {dir_.File(".hidden.avi"), dir_.File("Ελληνικά.avi"), (deep / "tape.avi").string()}) {
      WriteBytes(path, LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}}));
      captures_.push_back(path);
    }
    captures_.push_back(two_);
    captures_.push_back(one_);
    for (const std::string& path : captures_) before_.push_back(ReadBytes(path));
  }
  ProgramResult RepairLogged() {
    std::vector<std::string> args = {"--log", log_};
    args.insert(args.end(), captures_.begin(), captures_.end());
    return Repair(args);
  }
  void ExpectAsBefore() {
    for (std::size_t i = 0; i < captures_.size(); ++i)
      EXPECT_EQ(ReadBytes(captures_[i]), before_[i]) << captures_[i];
  }

  TempDir logs_;
  std::string log_;
  std::vector<std::string> captures_, before_;
};

TEST_F(ChangeLogTest, ARepairAndItsUndoGiveBackEveryByteAndDate) {
  // Dated as an archive has them before the repair (the two whose names
  // std::filesystem reads alike in every code page).
  const fs::file_time_type dated = fs::last_write_time(one_) - std::chrono::hours(24 * 400);
  const std::vector<std::string> captures_dated = {one_, two_};
  for (const std::string& path : captures_dated) fs::last_write_time(path, dated);
  const ProgramResult repair = RepairLogged();
  ASSERT_EQ(repair.exit_status, 0) << repair.err;
  const std::string log = ReadBytes(log_);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5) << log;
  EXPECT_EQ(log.substr(0, 33), "{\"format\":\"vornak-change-log/2\",\"");
  EXPECT_NE(log.find("{\"offset\":112,\"before\":\"DVSD\",\"after\":\"dvsd\"}"), std::string::npos);
  EXPECT_NE(log.find("\"fingerprint\":\"sha256:"), std::string::npos);
  EXPECT_NE(log.find("\"program\":\"vornak-repair\""), std::string::npos);
  EXPECT_NE(fs::last_write_time(one_), dated);

  // The dry run says what it would put back, newest first, and writes nothing.
  const ProgramResult check = Repair({"--check", "--undo", log_});
  EXPECT_EQ(check.exit_status, 0) << check.err;
  std::string expected;
  for (auto path = captures_.rbegin(); path != captures_.rend(); ++path) {
    const int labels = *path == one_ ? 1 : 2;
    expected += "Would restore " + std::to_string(labels) + " dvsd->DVSD in " + *path + "\n";
  }
  EXPECT_EQ(check.out, expected);
  EXPECT_NE(ReadBytes(two_), before_[3]);

  const ProgramResult undo = Repair({"--undo", log_});
  EXPECT_EQ(undo.exit_status, 0) << undo.err;
  EXPECT_EQ(undo.err, "");
  EXPECT_EQ(undo.out.substr(0, undo.out.find('\n') + 1), Restored(1, one_));
  ExpectAsBefore();
  for (const std::string& path : captures_dated) {
    EXPECT_EQ(fs::last_write_time(path), dated) << path;
  }
  // Run again (after a stop, say), it finds nothing left to do.
  const ProgramResult again = Repair({"-v", "--undo", log_});
  EXPECT_EQ(again.exit_status, 0) << again.err;
  EXPECT_EQ(again.out.substr(0, again.out.find('\n') + 1),
            "Nothing to restore in " + one_ + ": it reads as before the repair\n");
  ExpectAsBefore();
}

// A file edited since the repair keeps its newer date through the undo, so
// backups still see the edit: -p keeps it as it is.
// A logged tree copied elsewhere, as an archive keeps a second copy: the
// undo through --path-map puts the copy back and leaves the first tree as
// repaired; mapped onto files of the same names and sizes but other
// content, it restores nothing.
TEST_F(ChangeLogTest, ACopiedTreeIsUndoneThroughAPathMap) {
  ASSERT_EQ(RepairLogged().exit_status, 0);
  std::vector<std::string> repaired;
  for (const std::string& path : captures_) repaired.push_back(ReadBytes(path));
  TempDir copies;
  const std::string tree = dir_.path().string();
  const auto copy_of = [&](const std::string& path, const std::string& copy) {
    return copy + path.substr(tree.size());
  };
  // Copied capture by capture: std::filesystem reads the names beyond
  // Latin in the ANSI code page on Windows.
  const auto copy_tree = [&](const std::string& copy) {
    for (const std::string& path : captures_) {
      fs::create_directories(fs::path(copy_of(path, copy)).parent_path());
      WriteBytes(copy_of(path, copy), ReadBytes(path));
    }
  };
  const std::string copy = (copies.path() / "copy").string();
  copy_tree(copy);

  const ProgramResult undo = Repair({"--undo", log_, "--path-map=" + tree + "=" + copy});
  EXPECT_EQ(undo.exit_status, 0) << undo.err;
  for (std::size_t i = 0; i < captures_.size(); ++i) {
    EXPECT_EQ(ReadBytes(copy_of(captures_[i], copy)), before_[i]) << captures_[i];
    EXPECT_EQ(ReadBytes(captures_[i]), repaired[i]) << captures_[i];
  }

  const std::string other = (copies.path() / "other").string();
  copy_tree(other);
  std::vector<std::string> others;
  for (const std::string& path : captures_) {
    std::string bytes = ReadBytes(path);
    bytes[400] = 'x';
    WriteBytes(copy_of(path, other), bytes);
    others.push_back(bytes);
  }
  const ProgramResult refused = Repair({"--undo", log_, "--path-map=" + tree + "=" + other});
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.err.find("its content is not the logged file's"), std::string::npos)
      << refused.err;
  for (std::size_t i = 0; i < captures_.size(); ++i) {
    EXPECT_EQ(ReadBytes(copy_of(captures_[i], other)), others[i]) << captures_[i];
  }
}

TEST_F(ChangeLogTest, AFileTouchedSinceTheRepairKeepsItsNewerDate) {
  ASSERT_EQ(RepairLogged().exit_status, 0);
  const fs::file_time_type later = fs::last_write_time(one_) + std::chrono::hours(1);
  fs::last_write_time(one_, later);
  const ProgramResult undo = Repair({"-p", "--undo", log_});
  EXPECT_EQ(undo.exit_status, 0) << undo.err;
  ExpectAsBefore();
  EXPECT_EQ(fs::last_write_time(one_), later);
}

// The file at the logged path is the logged one only if its content says
// so: the same capture copied whole (another inode, another disk) goes back,
// another capture of the same length and labels does not.
TEST_F(ChangeLogTest, AFileIsKnownByItsContent) {
  const std::string capture = LabelImage(1 << 20, {{112, "DVSD"}, {188, "DVSD"}});
  const std::string first = dir_.File("tape1.avi"), second = dir_.File("tape2.avi");
  std::string other = capture;
  other[(1 << 19) + 100] = 'x';  // other pictures in the middle of the tape
  WriteBytes(first, capture);
  WriteBytes(second, capture);
  ASSERT_EQ(Repair({"--log", log_, first, second, two_}).exit_status, 0);

  const std::string copy = dir_.File("copy");
  fs::copy_file(first, copy);
  fs::remove(first);
  fs::rename(copy, first);  // the same bytes under another identity
  WriteBytes(second, WithRepairedLabels(other, {112, 188}));  // kept its inode
  std::string changed = ReadBytes(two_);
  changed[188] = 'D';  // a later program put one letter back
  WriteBytes(two_, changed);

  const ProgramResult undo = Repair({"--undo", log_});
  EXPECT_EQ(undo.exit_status, 1);
  EXPECT_EQ(undo.out, Restored(2, first));
  EXPECT_EQ(undo.err, "vornak-repair: " + two_ +
                          ": changed since the logged repair (its bytes are not the ones "
                          "written); left alone\n"
                          "vornak-repair: " +
                          second +
                          ": not the file the log names: its content is not the logged file's "
                          "(another file has its name now, or it was edited since the repair); "
                          "left alone\n");
  EXPECT_EQ(ReadBytes(first), capture);
  EXPECT_EQ(ReadBytes(second), WithRepairedLabels(other, {112, 188}));
  EXPECT_EQ(ReadBytes(two_), changed);
}

// A record asks only for what a repair can have done; one that asks for
// anything else is refused with its line before any file is touched.
TEST_F(ChangeLogTest, AForgedRecordChangesNothing) {
  ASSERT_EQ(Repair({"--log", log_, one_}).exit_status, 0);
  const std::string real = ReadBytes(log_);
  const std::string repaired = ReadBytes(one_);
  const auto forged = [&](const std::string& from, const std::string& to) {
    std::string line = real;
    const std::size_t at = line.find(from);
    if (at == std::string::npos) SetupFailed("the record holds no " + from);
    return line.replace(at, from.size(), to);
  };
  const std::string label = "{\"offset\":300,\"before\":\"DVSD\",\"after\":\"dvsd\"}";
  const struct {
    const char* name;
    std::string line;
    const char* field;
  } cases[] = {
      {"other bytes",
       forged("\"before\":\"DVSD\",\"after\":\"dvsd\"", "\"before\":\"1001\",\"after\":\"0000\""),
       "changes"},
      {"a label written upper case",
       forged("\"before\":\"DVSD\",\"after\":\"dvsd\"", "\"before\":\"dvsd\",\"after\":\"DVSD\""),
       "changes"},
      {"a longer change",
       forged("\"before\":\"DVSD\",\"after\":\"dvsd\"",
              "\"before\":\"DVSDDVSD\",\"after\":\"dvsddvsd\""),
       "changes"},
      {"past the end", forged("\"offset\":300", "\"offset\":597"), "changes"},
      {"two labels on a byte",
       forged(label, label + ",{\"offset\":302,\"before\":\"DVSD\",\"after\":\"dvsd\"}"),
       "changes"},
      {"a NUL in the path", forged(".avi\"", ".avi\\u0000x\""), "path"},
      {"a relative path", forged("\"path\":\"", "\"path\":\"x"), "path"},
      {"no fingerprint", forged("\"fingerprint\":", "\"fingerprints\":"), "fingerprint"},
      {"a fingerprint that is none", forged("\"fingerprint\":\"sha256:", "\"fingerprint\":\"md5:"),
       "fingerprint"},
      {"a time that is none", forged("\"modified_after\":\"", "\"modified_after\":\"x"),
       "modified_after"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = logs_.File("forged.jsonl");
    WriteBytes(log, c.line);
    const ProgramResult undo = Repair({"--undo", log});
    EXPECT_EQ(undo.exit_status, 1);
    EXPECT_EQ(undo.out, "");
    EXPECT_EQ(undo.err, "vornak-repair: " + log + ": line 1: malformed record (" + c.field + ")\n");
    EXPECT_EQ(ReadBytes(one_), repaired);
  }
}

// A record that names a place besides the repair's own, where the file
// already reads "dvsd" (so its fingerprint still holds) but which no scan
// from the file's start reaches, is refused whole: the undo writes only
// what a repair can have written.
TEST_F(ChangeLogTest, AnUndoWritesNothingTheScanDoesNotReach) {
  const std::string distant = dir_.File("distant.avi");
  WriteBytes(distant, LabelImage(3000, {{300, "DVSD"}, {2500, "dvsd"}}));
  ASSERT_EQ(Repair({"--log", log_, distant}).exit_status, 0);
  const std::string repaired = ReadBytes(distant);
  std::string line = ReadBytes(log_);
  const std::string label = "{\"offset\":300,\"before\":\"DVSD\",\"after\":\"dvsd\"}";
  const std::size_t at = line.find(label);
  if (at == std::string::npos) SetupFailed("the record holds no label at 300: " + line);
  line.insert(at + label.size(), ",{\"offset\":2500,\"before\":\"DVSD\",\"after\":\"dvsd\"}");
  const std::string forged = logs_.File("forged.jsonl");
  WriteBytes(forged, line);
  for (const char* check : {"--check", ""}) {
    SCOPED_TRACE(check);
    std::vector<std::string> args = {"--undo", forged};
    if (*check != '\0') args.insert(args.begin(), check);
    const ProgramResult undo = Repair(args);
    EXPECT_EQ(undo.exit_status, 1);
    EXPECT_EQ(undo.out, "");
    EXPECT_EQ(undo.err, "vornak-repair: " + distant +
                            ": its record names places that no repair of this file can have "
                            "written (the scan from its start reaches others); left alone\n");
    EXPECT_EQ(ReadBytes(distant), repaired);
  }
  // The record as written still goes back.
  EXPECT_EQ(Repair({"--undo", log_}).out, Restored(1, distant));
  EXPECT_EQ(ReadBytes(distant), LabelImage(3000, {{300, "DVSD"}, {2500, "dvsd"}}));
}

// "-" is standard input, on both systems: a log piped in is undone.
TEST_F(ChangeLogTest, AnUndoReadsTheLogFromStandardInput) {
  ASSERT_EQ(Repair({"--log", log_, one_}).exit_status, 0);
#ifdef _WIN32
  const ProgramResult undo = RunProgram(
      {"cmd.exe", "/c", "type " + log_ + " | " + std::string(VORNAK_REPAIR) + " --undo=-"});
#else
  const ProgramResult undo =
      RunProgram({"/bin/sh", "-c", "cat \"$1\" | \"$2\" --undo=-", "sh", log_, VORNAK_REPAIR});
#endif
  EXPECT_EQ(undo.exit_status, 0) << undo.err;
  EXPECT_EQ(undo.out, Restored(1, one_));
  EXPECT_EQ(ReadBytes(one_), before_[4]);
}

// A torn or damaged line spoils only itself: every intact record is put
// back and each bad line is named. A file that is no log changes nothing.
TEST_F(ChangeLogTest, ADamagedLineSpoilsOnlyItself) {
  ASSERT_EQ(RepairLogged().exit_status, 0);
  const std::string log = ReadBytes(log_);
  const std::size_t second = log.find('\n') + 1;
  const std::string last_line = log.substr(log.rfind('\n', log.size() - 2) + 1);
  const std::string repaired = ReadBytes(captures_.front());
  const std::string damaged = logs_.File("damaged.jsonl");
  // A foreign line after the first record, and a last line torn off.
  WriteBytes(damaged, log.substr(0, second) + "{\"format\":\"other\"}\n" + log.substr(second) +
                          last_line.substr(0, 40));
  const ProgramResult undo = Repair({"--undo", damaged});
  EXPECT_EQ(undo.exit_status, 1);
  EXPECT_EQ(undo.err, "vornak-repair: " + damaged +
                          ": line 2 is no record of a Vornak change log; left out\n"
                          "vornak-repair: " +
                          damaged + ": line 7 is cut short: the log ends inside it; left out\n");
  ExpectAsBefore();

  // Another file; a foreign line; a line nested deeper than any parser's
  // stack would go.
  for (const std::string& text : {std::string("Updated 2 DVSD->dvsd in a.avi\n"),
                                  std::string("{\"format\":\"other\"}\n") + log,
                                  std::string(100000, '[') + std::string(100000, ']') + "\n"}) {
    SCOPED_TRACE(text.substr(0, 20));
    ASSERT_EQ(Repair({captures_.front()}).exit_status, 0);
    WriteBytes(damaged, text.substr(0, text.find('\n') + 1));
    const ProgramResult foreign = Repair({"--undo", damaged});
    EXPECT_EQ(foreign.exit_status, 1);
    EXPECT_EQ(foreign.out, "");
    EXPECT_EQ(foreign.err, "vornak-repair: " + damaged + ": not a Vornak change log (line 1)\n");
    EXPECT_EQ(ReadBytes(captures_.front()), repaired);
  }
}

// However long a log, the undo holds only where its records lie, never
// the log: a gigabyte-long line (another file's bytes run into it, say) is
// named and passed over unread, and the records around it are undone.
TEST_F(ChangeLogTest, ALineOfAGigabyteIsPassedOverInLittleMemory) {
  const std::string later = logs_.File("later.jsonl");
  ASSERT_EQ(Repair({"--log", log_, one_}).exit_status, 0);
  ASSERT_EQ(Repair({"--log", later, two_}).exit_status, 0);
  const std::string log = logs_.File("long.jsonl");
  constexpr std::int64_t kLine = std::int64_t{1} << 30;
  WriteBytes(log, ReadBytes(log_));
  // Sparse: the disk holds none of the gigabyte.
  fs::resize_file(log, fs::file_size(log) + kLine);
  AppendBytes(log, "\n" + ReadBytes(later));
  const ProgramResult undo = Repair({"--undo", log});
  EXPECT_EQ(undo.exit_status, 1);
  EXPECT_EQ(undo.err, "vornak-repair: " + log + ": line 2 is longer than any record (" +
                          std::to_string(kLine) + " bytes); not read; left out\n");
  EXPECT_EQ(undo.out, Restored(2, two_) + Restored(1, one_));
  EXPECT_EQ(ReadBytes(two_), before_[3]);
  EXPECT_EQ(ReadBytes(one_), before_[4]);
  ASSERT_GT(undo.peak_memory, 0) << "the system told no peak memory";
  EXPECT_LT(undo.peak_memory, kLine / 4);
}

// The log is never one of the files it records: a capture named as the log
// is refused before anything is appended to it, a log with an AVI name in
// a walked folder stops the run before any file is touched, and a log named
// among the files is left alone.
TEST_F(ChangeLogTest, TheLogIsNeverOneOfTheRunsFiles) {
  const std::string walked_log = dir_.File("log.avi");
  const struct {
    const char* name;
    std::string log;
    std::vector<std::string> files;
    std::string error;
  } cases[] = {
      {"a capture",
       one_,
       {two_, one_},
       "cannot open the change log: it holds something else than a Vornak change log"},
      {"in a walked folder",
       walked_log,
       {"-r", dir_.path().string()},
       "the change log is one of the files to repair; nothing was touched"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--log", c.log};
    args.insert(args.end(), c.files.begin(), c.files.end());
    const ProgramResult run = Repair(args);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vornak-repair: " + c.log + ": " + c.error + "\n");
    ExpectAsBefore();
  }
  EXPECT_FALSE(fs::exists(walked_log)) << "a refused log is not made";

  ASSERT_EQ(Repair({"--log", log_, one_}).exit_status, 0);
  const std::string log = ReadBytes(log_);
  const ProgramResult named = Repair({"--log", log_, log_, two_});
  EXPECT_EQ(named.exit_status, 1);
  EXPECT_EQ(named.err, "vornak-repair: " + log_ + ": this run's change log; left alone\n");
  EXPECT_EQ(named.out, Updated(2, two_));
  const std::string after = ReadBytes(log_);
  EXPECT_EQ(after.substr(0, log.size()), log) << "its records are as they were";
  EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 2) << after;
}

// Only files that change are logged; a dry run logs nothing and makes no log.
TEST_F(ChangeLogTest, OnlyChangesAreLogged) {
  const ProgramResult check = Repair({"--check", "--log", log_, two_});
  EXPECT_EQ(check.exit_status, 0) << check.err;
  EXPECT_FALSE(fs::exists(log_));
  const ProgramResult repair = Repair({"--log", log_, none_, two_});
  EXPECT_EQ(repair.exit_status, 0) << repair.err;
  const std::string log = ReadBytes(log_);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_EQ(log.find("c-none.avi"), std::string::npos);
  // A log that cannot be made stops the run before any file is touched.
  const std::string nowhere = logs_.File("no-such-folder") + "/log.jsonl";
  const ProgramResult refused = Repair({"--log", nowhere, one_});
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "vornak-repair: " + nowhere +
                             ": cannot open the change log: No such file or directory\n");
  EXPECT_EQ(ReadBytes(one_), before_[4]);
}

TEST_F(ChangeLogTest, UndoTakesOneLogAndNoFiles) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--undo", log_, two_},
                                               {"--undo", log_, "-r"},
                                               {"--undo", log_, "--log", log_},
                                               {"--undo="},
                                               {"--log"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const ProgramResult run = Repair(args);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.err.find("Try 'vornak-repair --help'"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace vornak::testing
