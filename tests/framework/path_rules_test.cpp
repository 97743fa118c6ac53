// The framework's path rules give the engine's answers for the same path:
// a file the dialog names is the file the engine repairs.
#include "framework/path_rules.h"

#include <gtest/gtest.h>

#include "engine/path_rules.h"

namespace {

TEST(FrameworkPathRules, JoiningAgreesWithTheEngine) {
  const char* const folders[] = {"tapes", "tapes/", "/", "", "C:", "C:\\", "\\\\srv\\share"};
  for (const char* folder : folders) {
    EXPECT_EQ(fw::JoinDirectoryAndName(folder, "a.avi"), vornak::JoinPath(folder, "a.avi"))
        << folder;
  }
}

TEST(FrameworkPathRules, ANameStartsWhereTheEngineSaysItDoes) {
  const char* const paths[] = {"a.avi", "tapes/a.avi", "tapes\\a.avi", "C:a.avi", "C:\\x\\a.avi"};
  for (const std::string path : paths) {
    const std::size_t framework = path.find_last_of(fw::kFolderEnds) + 1;
    EXPECT_EQ(framework, vornak::NameStart(path)) << path;
  }
}

}  // namespace
