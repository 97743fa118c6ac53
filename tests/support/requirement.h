// A test that this machine cannot run (no tracer, no attribute that makes a
// file read-only to root) skips and says why. Under CI (CI=true), where the
// test command has installed everything, the same gap fails the test: a
// part that did not run must never pass for one that did.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace vornak::testing {

inline bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

}  // namespace vornak::testing

#define VORNAK_REQUIRE(condition, why)                                 \
  do {                                                                 \
    if (!(condition)) {                                                \
      if (::vornak::testing::UnderCi()) FAIL() << "under CI: " << why; \
      GTEST_SKIP() << why;                                             \
    }                                                                  \
  } while (false)
