#include "engine/report_line.h"

#include <gtest/gtest.h>

namespace vornak {
namespace {

TEST(ReportLine, SaysWhatHappenedToTheFile) {
  struct Case {
    RepairOutcome outcome;
    std::optional<std::string> line;
  };
  const Case cases[] = {
      {{RepairStatus::kRepaired, 2, 0}, "Updated 2 DVSD->dvsd in /clips/a b.avi"},
      {{RepairStatus::kRepaired, 10, 0}, "Updated 10 DVSD->dvsd in /clips/a b.avi"},
      {{RepairStatus::kWriteFailed, 1, 5},
       "Could not fully update /clips/a b.avi: only 1 DVSD->dvsd written"},
      {{RepairStatus::kWriteFailed, 0, 5},
       "Could not fully update /clips/a b.avi: only 0 DVSD->dvsd written"},
      {{RepairStatus::kNothingFound, 0, 0}, std::nullopt},
      {{RepairStatus::kOpenFailed, 0, 2}, std::nullopt},
      {{RepairStatus::kNotRegularFile, 0, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReportLine(c.outcome, "/clips/a b.avi"), c.line);
  }
}

TEST(ReportLine, KeepsThePathBytesExactly) {
  const std::string path = "/clips/\xff\xfe-%d %s.avi";
  EXPECT_EQ(ReportLine({RepairStatus::kRepaired, 1, 0}, path),
            "Updated 1 DVSD->dvsd in " + path);
}

}  // namespace
}  // namespace vornak
