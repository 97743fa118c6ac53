/*
 * Pins the text that ReportLine gives for the outcome of a repair, mostly as a table of outcomes
 * and expected lines. The status picks the wording and the count of rewritten labels goes into it,
 * while an outcome with nothing to tell gives nullopt, not an empty string. A failed write is
 * reported even at a count of 0, a failed read only once a label was changed.
 */
#include "engine/report_line.h"

#include <gtest/gtest.h>

namespace vornak {
namespace {

TEST(ReportLine, SaysWhatHappenedToTheFile) {
  const auto outcome_of = [](RepairStatus status, std::int64_t labels, int error) {
    RepairOutcome outcome;
    outcome.status = status;
    outcome.labels_rewritten = labels;
    outcome.error = error;
    return outcome;
  };
  struct Case {
    RepairOutcome outcome;
    std::optional<std::string> line;
  };
  const Case cases[] = {
      {outcome_of(RepairStatus::kRepaired, 2, 0), "Updated 2 DVSD->dvsd in /clips/a b.avi"},
      {outcome_of(RepairStatus::kRepaired, 10, 0), "Updated 10 DVSD->dvsd in /clips/a b.avi"},
      {outcome_of(RepairStatus::kWriteFailed, 1, 5), "Failed after 1 DVSD->dvsd in /clips/a b.avi"},
      {outcome_of(RepairStatus::kWriteFailed, 0, 5), "Failed after 0 DVSD->dvsd in /clips/a b.avi"},
      {outcome_of(RepairStatus::kReadFailed, 2, 5), "Failed after 2 DVSD->dvsd in /clips/a b.avi"},
      // A read that fails before anything changed is as silent as a file
      // that cannot be opened.
      {outcome_of(RepairStatus::kReadFailed, 0, 5), std::nullopt},
      {outcome_of(RepairStatus::kNothingFound, 0, 0), std::nullopt},
      {outcome_of(RepairStatus::kOpenFailed, 0, 2), std::nullopt},
      {outcome_of(RepairStatus::kNotRegularFile, 0, 0), std::nullopt},
  };
  for (const Case& c : cases) {
    // The path is the same in each row, so status and count are what tell a failing one apart.
    SCOPED_TRACE(::testing::Message() << "status " << static_cast<int>(c.outcome.status)
                                      << ", labels " << c.outcome.labels_rewritten);
    EXPECT_EQ(ReportLine(c.outcome, "/clips/a b.avi"), c.line);
  }
}

TEST(ReportLine, KeepsThePathBytesExactly) {
  // The first two bytes are no UTF-8, and %d and %s would be replaced if the path were ever used
  // as a format string.
  const std::string path = "/clips/\xff\xfe-%d %s.avi";
  EXPECT_EQ(ReportLine({RepairStatus::kRepaired, 1, 0}, path), "Updated 1 DVSD->dvsd in " + path);
}

}  // namespace
}  // namespace vornak
