// The change log and its undo: every change on record, and put back to
// the byte where the file is still as the repair left it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"

namespace vornak::testing {
namespace {

namespace fs = std::filesystem;

std::string Restored(int count, const std::string& path) {
  return "Restored " + std::to_string(count) + " dvsd->DVSD in " + path + "\n";
}

// Captures whose names an archive has: hidden, beyond the Latin script, and
// deep in a long path.
class LogTest : public CliTest {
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

TEST_F(LogTest, ARepairAndItsUndoGiveBackEveryByte) {
  const ProgramResult repair = RepairLogged();
  ASSERT_EQ(repair.exit_status, 0) << repair.err;
  const std::string log = ReadBytes(log_);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5) << log;
  EXPECT_NE(log.find("{\"offset\":112,\"before\":\"DVSD\",\"after\":\"dvsd\"}"), std::string::npos);
  EXPECT_NE(log.find("\"program\":\"vornak-repair\""), std::string::npos);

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
  // Run again (after a stop, say), it finds nothing left to do.
  const ProgramResult again = Repair({"-v", "--undo", log_});
  EXPECT_EQ(again.exit_status, 0) << again.err;
  EXPECT_EQ(again.out.substr(0, again.out.find('\n') + 1),
            "Nothing to restore in " + one_ + ": it reads as before the repair\n");
  ExpectAsBefore();
}

// A file changed again since, or replaced by another at its path, is left
// as it is, with its reason; the others go back.
TEST_F(LogTest, AFileChangedOrReplacedSinceIsLeftAsItIs) {
  ASSERT_EQ(RepairLogged().exit_status, 0);
  std::string changed = ReadBytes(two_);
  changed[188] = 'D';  // a later program put one letter back
  WriteBytes(two_, changed);
  const std::string replaced = ReadBytes(one_);
  fs::rename(one_, dir_.File("moved.avi"));
  WriteBytes(one_, replaced);  // the same bytes, another file

  const ProgramResult undo = Repair({"--undo", log_});
  EXPECT_EQ(undo.exit_status, 1);
  EXPECT_EQ(undo.err, "vornak-repair: " + one_ +
                          ": not the file the log names (another file, or one of another size, is "
                          "there now); left alone\n"
                          "vornak-repair: " +
                          two_ +
                          ": changed since the logged repair (its bytes are not the ones "
                          "written); left alone\n");
  EXPECT_EQ(ReadBytes(two_), changed);
  EXPECT_EQ(ReadBytes(one_), replaced);
  EXPECT_EQ(ReadBytes(dir_.File("moved.avi")), replaced) << "the file moved away is not followed";
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(ReadBytes(captures_[i]), before_[i]);
}

// A damaged log, or one that is no Vornak log, changes nothing at all, and
// the error names its line.
TEST_F(LogTest, ADamagedLogChangesNothing) {
  ASSERT_EQ(RepairLogged().exit_status, 0);
  const std::string log = ReadBytes(log_);
  const std::size_t second = log.find('\n') + 1;
  std::string bad_field = log;
  bad_field.replace(bad_field.find("\"size\":"), 7, "\"sizes\":");
  std::string bad_offset = log;
  bad_offset.replace(bad_offset.rfind("\"offset\":300,"), 13, "\"offset\":-1,");
  const struct {
    const char* name;
    std::string text;
    std::string error;
  } cases[] = {
      {"cut short", log.substr(0, log.size() - 10), "line 5 is cut short: the log ends inside it"},
      {"another file", "Updated 2 DVSD->dvsd in a.avi\n", "not a Vornak change log (line 1)"},
      {"a foreign line", log.substr(0, second) + "{\"format\":\"other\"}\n" + log.substr(second),
       "line 2 is no record of a Vornak change log"},
      {"an empty line", log.substr(0, second) + "\n" + log.substr(second),
       "line 2 is no record of a Vornak change log"},
      {"a field renamed", bad_field, "line 1: malformed record (size)"},
      {"an offset outside the file", bad_offset, "line 5: malformed record (changes)"},
  };
  const std::vector<std::string> repaired = [&] {
    std::vector<std::string> now;
    for (const std::string& path : captures_) now.push_back(ReadBytes(path));
    return now;
  }();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string damaged = logs_.File("damaged.jsonl");
    WriteBytes(damaged, c.text);
    const ProgramResult undo = Repair({"--undo", damaged});
    EXPECT_EQ(undo.exit_status, 1);
    EXPECT_EQ(undo.out, "");
    EXPECT_EQ(undo.err, "vornak-repair: " + damaged + ": " + c.error + "\n");
    for (std::size_t i = 0; i < captures_.size(); ++i)
      EXPECT_EQ(ReadBytes(captures_[i]), repaired[i]);
  }
}

// Only files that change are logged; a dry run logs nothing and makes no log.
TEST_F(LogTest, OnlyChangesAreLogged) {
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

TEST_F(LogTest, UndoTakesOneLogAndNoFiles) {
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
