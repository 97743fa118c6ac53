// A setup step that did not happen (a folder not made, a file not written,
// a program not started) ends the test with its reason: GoogleTest reports
// an exception thrown in a test body as that test's failure, with its text.
// A quiet default in its place would only hide the fault under test.
#pragma once

#include <stdexcept>
#include <string>

namespace vornak::testing {

[[noreturn]] inline void SetupFailed(const std::string& what) {
  throw std::runtime_error("test setup failed: " + what);
}

}  // namespace vornak::testing
