// Standard output on Windows: a reader that went away is a broken pipe.
#include <gtest/gtest.h>
#include <windows.h>

#include "cli/cli_fixture.h"

namespace vornak::testing {
namespace {

// `vornak-repair.exe ... | more` where the reader quits early: the lines
// that cannot be written are a failure, named as cmd.exe users know it.
TEST_F(OutputTest, AReaderThatClosedThePipeIsABrokenPipe) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE reader = nullptr, writer = nullptr;
  ASSERT_TRUE(CreatePipe(&reader, &writer, &inherit, 0)) << GetLastError();
  CloseHandle(reader);
  const ProgramResult run = RunProgram({VORNAK_REPAIR, one_}, "", writer);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "vornak-repair: write error: Broken pipe\n");
  EXPECT_EQ(ReadBytes(one_).substr(300, 4), "dvsd");
}

}  // namespace
}  // namespace vornak::testing
