// The walk that "Go do it!" runs over the file queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file_repair.h"
#include "engine/repair_batch.h"
#include "engine/report_line.h"
#include "support/label_fixture.h"
#include "support/repair_path.h"
#include "support/temp_dir.h"

namespace vornak {
namespace {

using testing::LabelImage;
using testing::ReadBytes;
using testing::RepairPath;
using testing::TempDir;
using testing::WriteBytes;

// Checks how RunRepairBatch walks a RepairQueue, with a list in memory as the queue and real files
// in a temporary folder. The queue notes each row selected, and RepairAll gathers the report lines
// of the files repaired, so a test can compare the rows visited with the rows that had something
// to tell. Other tests pass their own callback, to count calls or to change the queue during the
// walk.
class ListQueue : public RepairQueue {
 public:
  explicit ListQueue(std::vector<std::string> rows) : rows_(std::move(rows)) {}

  int RowCount() const override { return static_cast<int>(rows_.size()); }
  void SelectRow(int row) override { selected.push_back(row); }
  // at() throws for a row past the end, so a walk that outruns a shrunken queue fails the test
  // instead of reading stray memory.
  std::string RowText(int row) const override { return rows_.at(static_cast<std::size_t>(row)); }
  void RemoveAllRows() override { rows_.clear(); }

  std::vector<std::string>& rows() { return rows_; }
  std::vector<int> selected;

 private:
  std::vector<std::string> rows_;
};

std::vector<std::string> RepairAll(ListQueue& queue) {
  std::vector<std::string> log;
  RunRepairBatch(queue, [&log](const std::string& path) {
    // A path without a report line adds nothing to the log, which is how unchanged and unopenable
    // files stay silent.
    if (auto line = ReportLine(RepairPath(path), path)) log.push_back(*line);
  });
  return log;
}

TEST(RepairBatch, RepairsEveryRowInQueueOrderThenEmptiesTheQueue) {
  TempDir dir;
  const std::string a = dir.File("a.avi"), b = dir.File("b.avi"), c = dir.File("c.avi");
  WriteBytes(a, LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}}));
  WriteBytes(b, LabelImage(600, {{112, "dvsd"}}));
  WriteBytes(c, LabelImage(600, {{300, "DVSD"}}));
  ListQueue queue({a, b, c});

  const std::vector<std::string> log = RepairAll(queue);

  EXPECT_EQ(log, (std::vector<std::string>{"Updated 2 DVSD->dvsd in " + a,
                                           "Updated 1 DVSD->dvsd in " + c}));
  // Row 1 is selected too, though b.avi already reads dvsd and so has no line in the log.
  EXPECT_EQ(queue.selected, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(queue.RowCount(), 0);
}

TEST(RepairBatch, FileQueuedTwiceIsRepairedAndReportedOnce) {
  TempDir dir;
  const std::string a = dir.File("a.avi");
  WriteBytes(a, LabelImage(600, {{112, "DVSD"}}));
  ListQueue queue({a, a});

  // The second visit finds the label at 112 already rewritten and has nothing to report, yet both
  // rows are still selected.
  EXPECT_EQ(RepairAll(queue), std::vector<std::string>{"Updated 1 DVSD->dvsd in " + a});
  EXPECT_EQ(queue.selected, (std::vector<int>{0, 1}));
}

TEST(RepairBatch, UnopenableMiddleRowIsSkippedSilently) {
  TempDir dir;
  const std::string a = dir.File("a.avi"), c = dir.File("c.avi");
  WriteBytes(a, LabelImage(600, {{112, "DVSD"}}));
  WriteBytes(c, LabelImage(600, {{112, "DVSD"}}));
  // b.avi is never written, so the middle row names a file that does not exist.
  ListQueue queue({a, dir.File("b.avi"), c});

  EXPECT_EQ(RepairAll(queue), (std::vector<std::string>{"Updated 1 DVSD->dvsd in " + a,
                                                        "Updated 1 DVSD->dvsd in " + c}));
  EXPECT_EQ(ReadBytes(c).substr(112, 4), "dvsd");
  EXPECT_EQ(queue.RowCount(), 0);
}

TEST(RepairBatch, EmptyQueueRepairsNothing) {
  ListQueue queue({});
  int calls = 0;
  RunRepairBatch(queue, [&calls](const std::string&) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(queue.selected.empty());
}

TEST(RepairBatch, AsksForTheRowCountBeforeEveryRow) {
  ListQueue queue({"one", "two", "three"});
  std::vector<std::string> seen;
  RunRepairBatch(queue, [&](const std::string& path) {
    seen.push_back(path);
    queue.rows().pop_back();  // the queue shrinks under the walk
  });
  // After "one" the queue holds two rows, so row 1 is still visited; after "two" it holds one, and
  // row 2 is out of range. A count taken once at the start would have asked for row 2.
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
}

}  // namespace
}  // namespace vornak
