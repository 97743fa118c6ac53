// What every vornak-repair test starts from: three small captures and a
// way to run the program on them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/label_fixture.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace vornak::testing {

inline ProgramResult Repair(std::vector<std::string> args, const std::string& directory = "") {
  args.insert(args.begin(), VORNAK_REPAIR);
  return RunProgram(args, directory);
}

inline std::string Updated(int count, const std::string& path) {
  return "Updated " + std::to_string(count) + " DVSD->dvsd in " + path + "\n";
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    two_ = dir_.File("a-two.avi");
    one_ = dir_.File("b-one.avi");
    none_ = dir_.File("c-none.avi");
    WriteBytes(two_, LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}}));
    WriteBytes(one_, LabelImage(600, {{300, "DVSD"}}));
    WriteBytes(none_, LabelImage(600, {{300, "dvsd"}}));
  }

  TempDir dir_;
  std::string two_, one_, none_;
};

// A suite per promise, each over the same captures.
class RepairTest : public CliTest {};
class CheckTest : public CliTest {};
class OptionsTest : public CliTest {};
class NamesTest : public CliTest {};
class RecursiveTest : public CliTest {};
class OutputTest : public CliTest {};
class StopTest : public CliTest {};
class FileAccessTest : public CliTest {};

}  // namespace vornak::testing
