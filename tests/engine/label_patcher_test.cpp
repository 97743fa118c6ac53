// The reach of the scan: which labels a repair rewrites, and that nothing
// else in the file ever changes.
#include "engine/label_patcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/dry_run.h"
#include "engine/file_repair.h"
#include "support/label_fixture.h"
#include "support/progress_ticks.h"
#include "support/repair_path.h"
#include "support/temp_dir.h"

namespace vornak {
namespace {

using testing::LabelImage;
using testing::Planted;
using testing::ProgressTicks;
using testing::ReadBytes;
using testing::RepairPath;
using testing::TempDir;
using testing::WithRepairedLabels;
using testing::WriteBytes;

struct ReachCase {
  const char* name;
  std::size_t size;
  std::vector<Planted> plants;
  std::vector<std::size_t> repaired;  // label offsets a repair rewrites
};

std::string CaseName(const ::testing::TestParamInfo<ReachCase>& info) { return info.param.name; }

class ReachTest : public ::testing::TestWithParam<ReachCase> {};

TEST_P(ReachTest, RewritesExactlyTheReachableLabels) {
  const ReachCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("clip.avi");
  const std::string before = LabelImage(c.size, c.plants);
  WriteBytes(path, before);

  // The classic step over a C stream, run on a copy, is the reference.
  const std::string reference = dir.File("reference.avi");
  WriteBytes(reference, before);
  std::FILE* stream = std::fopen(reference.c_str(), "r+b");
  ASSERT_NE(stream, nullptr);
  while (PatchNextLabel(stream, kLabelPattern, kReplacementLabel, nullptr) == 0) {
  }
  std::fclose(stream);
  EXPECT_EQ(ReadBytes(reference), WithRepairedLabels(before, c.repaired));

  // The dry run predicts the repair exactly and writes nothing.
  DryRun dry_run;
  const RepairOutcome predicted = testing::CheckPath(dry_run, path);
  EXPECT_EQ(predicted.labels_rewritten, static_cast<int>(c.repaired.size()));
  EXPECT_EQ(ReadBytes(path), before);

  const ProgressTicks ticks;
  const RepairOutcome outcome = RepairPath(path, ticks.stream());

  const std::string after = ReadBytes(path);
  EXPECT_EQ(after, WithRepairedLabels(before, c.repaired));
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(outcome.labels_rewritten, static_cast<int>(c.repaired.size()));
  EXPECT_EQ(outcome.status,
            c.repaired.empty() ? RepairStatus::kNothingFound : RepairStatus::kRepaired);
  EXPECT_EQ(ticks.count(), static_cast<long>(c.repaired.size()))
      << "one progress tick per rewritten label";

  // Everything reachable is now lower case: a second run finds nothing.
  const RepairOutcome again = RepairPath(path);
  EXPECT_EQ(again.status, RepairStatus::kNothingFound);
  EXPECT_EQ(ReadBytes(path), after);
}

// Labels every `step` bytes from `step` on: each within reach of the last.
ReachCase Chain(const char* name, std::size_t size, std::size_t step) {
  ReachCase chain{name, size, {}, {}};
  for (std::size_t offset = step; offset + 4 <= size; offset += step) {
    chain.plants.push_back({offset, "DVSD"});
    chain.repaired.push_back(offset);
  }
  return chain;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReachTest,
    ::testing::Values(
        // A chain of labels leads the scan past its first read, and a long
        // one far past what it keeps in memory.
        Chain("ChainPastTheFirstRead", 12000, 1000), Chain("LongChain", 300000, 1014),
        ReachCase{"PassedOverLabelAcrossAReadBoundary",
                  6000,
                  {{1000, "DVSD"},
                   {2000, "DVSD"},
                   {3000, "DVSD"},
                   {3090, "DVSD"},
                   {4093, "DDVSD"},
                   {4100, "DVSD"}},
                  {1000, 2000, 3000, 3090, 4094, 4100}},
        ReachCase{"EmptyFile", 0, {}, {}},
        ReachCase{"AlreadyLowerCase", 600, {{200, "dvsd"}, {400, "dvsd"}}, {}},
        ReachCase{"TwoLabels", 600, {{200, "DVSD"}, {400, "DVSD"}}, {200, 400}},
        ReachCase{"RealHeaderOffsets", 4096, {{112, "DVSD"}, {188, "DVSD"}}, {112, 188}},
        ReachCase{"LastReachableFirstLabel", 2048, {{1020, "DVSD"}}, {1020}},
        ReachCase{"FirstLabelOneByteTooFar", 2048, {{1021, "DVSD"}}, {}},
        ReachCase{"SecondLabelAtEdgeOfReach", 3000, {{100, "DVSD"}, {1114, "DVSD"}}, {100, 1114}},
        ReachCase{"SecondLabelOneByteTooFar", 3000, {{100, "DVSD"}, {1115, "DVSD"}}, {100}},
        ReachCase{"LabelCutByEndOfFile", 102, {{100, "DV"}}, {}},
        ReachCase{"LabelEndsTheFile", 104, {{100, "DVSD"}}, {100}},
        // A label at 0 to 5 has nothing 6 bytes in front of it: the next
        // step starts just past it, with a fresh window of 1024 bytes.
        ReachCase{"LabelAtOffsetZero", 3000, {{0, "DVSD"}, {1024, "DVSD"}}, {0, 1024}},
        ReachCase{"AfterOffsetZeroOneByteTooFar", 3000, {{0, "DVSD"}, {1025, "DVSD"}}, {0}},
        ReachCase{"LabelAtOffsetThree", 3000, {{3, "DVSD"}, {1027, "DVSD"}}, {3, 1027}},
        ReachCase{"AfterOffsetThreeOneByteTooFar", 3000, {{3, "DVSD"}, {1028, "DVSD"}}, {3}},
        ReachCase{"LabelAtOffsetSix", 3000, {{6, "DVSD"}, {1020, "DVSD"}}, {6, 1020}},
        ReachCase{"ScanStopsAtFirstEmptyWindow", 5000, {{100, "DVSD"}, {3000, "DVSD"}}, {100}},
        // The byte that breaks a partial match is not tried as a new start.
        ReachCase{"DoubledD", 600, {{100, "DDVSD"}}, {}},
        ReachCase{"RepeatedDV", 600, {{100, "DVDVSD"}}, {}},
        ReachCase{"TripledD", 600, {{100, "DDDVSD"}}, {102}},
        // ...but the step after a later rewrite starts 6 bytes in front of
        // it and finds the label that was passed over.
        ReachCase{"PassedOverLabelFoundOnRescan", 600, {{100, "DDVSD"}, {107, "DVSD"}}, {101, 107}},
        ReachCase{"AdjacentLabels", 600, {{100, "DVSDDVSD"}}, {100, 104}},
        ReachCase{"OtherCapitalisations",
                  600,
                  {{100, "DvSD"}, {110, "dVSD"}, {120, "DVSd"}, {130, "Dvsd"}, {140, "DVS D"}},
                  {}}),
    CaseName);

}  // namespace
}  // namespace vornak
