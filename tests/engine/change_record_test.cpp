// What the change log stands on in the engine: the digest, the blocks a
// capture is known by, the repair that hands its changes over before it
// makes them, and the times a file system keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "engine/content_fingerprint.h"
#include "engine/file_repair.h"
#include "engine/label_restore.h"
#include "engine/sha256.h"
#include "engine/whole_digest.h"
#include "support/faulty_file.h"
#include "support/label_fixture.h"

namespace vornak {
namespace {

using testing::FaultyFile;
using testing::LabelImage;
using testing::WithRepairedLabels;

std::string DigestOf(const std::string& bytes) {
  Sha256 digest;
  // Fed in uneven pieces, so the carry between updates is tried too.
  for (std::size_t at = 0; at < bytes.size(); at += 77) {
    digest.Update(std::string_view(bytes).substr(at, 77));
  }
  return digest.HexDigest();
}

TEST(Sha256, GivesTheStandardsDigests) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [message, digest] : cases) {
    SCOPED_TRACE(message.substr(0, 20));
    EXPECT_EQ(DigestOf(message), digest);
  }
}

TEST(ContentFingerprint, ReadsTheFirstMiddleAndLastBlocksOnce) {
  using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;
  const std::pair<std::int64_t, Ranges> cases[] = {
      {0, {}},
      {600, {{0, 600}}},
      {10000, {{0, 10000}}},  // the three overlap: the whole file, once
      {1 << 20, {{0, 4096}, {524288, 528384}, {1044480, 1048576}}},
      {(std::int64_t{1} << 33) + 5,
       {{0, 4096},
        {std::int64_t{1} << 32, (std::int64_t{1} << 32) + 4096},
        {(std::int64_t{1} << 33) - 4091, (std::int64_t{1} << 33) + 5}}},
  };
  for (const auto& [size, ranges] : cases) {
    SCOPED_TRACE(size);
    EXPECT_EQ(FingerprintRanges(size), ranges);
  }
}

// The same capture before and after its repair, and half-way through, is
// one fingerprint; another capture of its length and labels is another.
TEST(ContentFingerprint, KnowsACaptureInEveryStateOfItsRepairAndNoOther) {
  const std::vector<std::int64_t> labels = {112, 188};
  std::string capture = LabelImage(1 << 20, {{112, "DVSD"}, {188, "DVSD"}});
  capture[525000] = 'x';  // its pictures, say
  const auto fingerprint = [&](const std::string& bytes) {
    FaultyFile file(bytes);
    return FingerprintOf(ReadContentBlocks(file), file.SizeWhenOpened(), labels);
  };
  const std::string logged = fingerprint(capture);
  EXPECT_EQ(logged.substr(0, 7), "sha256:");
  EXPECT_EQ(fingerprint(WithRepairedLabels(capture, {112, 188})), logged);
  EXPECT_EQ(fingerprint(WithRepairedLabels(capture, {188})), logged);

  std::string other = capture;
  other[525000] = 'y';
  EXPECT_NE(fingerprint(other), logged) << "the middle block differs";
  other = capture;
  other[(1 << 20) - 1] = 'y';
  EXPECT_NE(fingerprint(other), logged) << "the last block differs";
  EXPECT_NE(fingerprint(capture + " "), logged) << "another size";
}

TEST(ContentFingerprint, AFileWhoseReadsEndEarlyIsSaidSo) {
  FaultyFile file("xDVSDx\n");
  file.claimed_size = 4096;  // a pseudo-file seen through FUSE
  const ContentBlocks content = ReadContentBlocks(file);
  EXPECT_TRUE(content.ends_short);
  FaultyFile failing(LabelImage(1 << 20, {}));
  failing.reads_allowed = 1;
  EXPECT_EQ(ReadContentBlocks(failing).error, EIO);
}

// A repair that logs hands over every label and the fingerprint before
// its first write, and writes nothing the log has not taken.
TEST(WriteAhead, EveryLabelIsHandedOverBeforeTheFirstWrite) {
  const std::string image = LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}});
  FaultyFile file(image);
  std::vector<std::int64_t> handed;
  int writes_before = -1;
  ChangeRecord seen;
  RepairOptions options;
  options.write_ahead = [&](const ChangeRecord& planned) {
    handed = planned.labels;
    writes_before = file.writes;
    seen.fingerprint = planned.fingerprint;
    seen.modified_after = planned.modified_after;
    return 0;
  };
  const RepairOutcome outcome = RepairOpenFile(file, options);
  EXPECT_EQ(outcome.status, RepairStatus::kRepaired);
  EXPECT_EQ(outcome.labels_rewritten, 2);
  EXPECT_EQ(handed, (std::vector<std::int64_t>{112, 188}));
  EXPECT_EQ(writes_before, 0);
  EXPECT_EQ(file.bytes, WithRepairedLabels(image, {112, 188}));
  FaultyFile original(image);
  EXPECT_EQ(seen.fingerprint, FingerprintOf(ReadContentBlocks(original), 600, {112, 188}));
  EXPECT_EQ(file.modified, seen.modified_after) << "the time the record holds";
}

TEST(WriteAhead, WhatTheLogDoesNotTakeIsNotWritten) {
  const std::string image = LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}});
  FaultyFile refused(image);
  RepairOptions options;
  options.write_ahead = [](const ChangeRecord&) { return ENOSPC; };
  const RepairOutcome outcome = RepairOpenFile(refused, options);
  EXPECT_EQ(outcome.status, RepairStatus::kRecordRefused);
  EXPECT_EQ(outcome.record, RecordStatus::kNotLogged);
  EXPECT_EQ(outcome.error, ENOSPC);
  EXPECT_EQ(outcome.labels_rewritten, 0);
  EXPECT_EQ(refused.bytes, image);
  EXPECT_EQ(refused.writes, 0);
  EXPECT_EQ(refused.closes, 1);

  // A write that fails part-way: the labels after it stand, as logged,
  // and the first is left for a repair run again to reach.
  FaultyFile failing(image);
  failing.writes_allowed = 1;
  options.write_ahead = [](const ChangeRecord&) { return 0; };
  const RepairOutcome cut = RepairOpenFile(failing, options);
  EXPECT_EQ(cut.status, RepairStatus::kWriteFailed);
  EXPECT_EQ(cut.labels_rewritten, 1);
  EXPECT_EQ(failing.bytes, WithRepairedLabels(image, {188}));

  // A file with nothing to change is handed over to no log.
  FaultyFile clean(LabelImage(600, {{300, "dvsd"}}));
  bool asked = false;
  options.write_ahead = [&](const ChangeRecord&) { return asked = true, 0; };
  EXPECT_EQ(RepairOpenFile(clean, options).status, RepairStatus::kNothingFound);
  EXPECT_FALSE(asked);
}

TEST(TimeKeptAs, TakesTheTimeAsAFileSystemCutsIt) {
  const FileTime set{1767225600, 123456789};
  const std::pair<FileTime, bool> cases[] = {
      {set, true},
      {{1767225600, 123456700}, true},  // NTFS, SMB
      {{1767225600, 123456000}, true},  // microseconds
      {{1767225600, 123000000}, true},
      {{1767225600, 120000000}, true},
      {{1767225600, 0}, true},
      {{1767225601, 0}, false},  // rounded up to a second: no file system does
      {{1767225602, 0}, true},   // FAT under Windows: up to its two seconds
      {{1767225604, 0}, false},
      {{1767225600, 123456790}, false},
      {{1767225599, 123456789}, false},
  };
  for (const auto& [kept, taken] : cases) {
    SCOPED_TRACE(std::to_string(kept.seconds) + "." + std::to_string(kept.nanoseconds));
    EXPECT_EQ(TimeKeptAs(kept, set), taken);
  }
  EXPECT_TRUE(TimeKeptAs({1767225600, 0}, {1767225601, 500000000})) << "FAT's two seconds";
  EXPECT_TRUE(TimeKeptAs({1767225602, 0}, {1767225601, 500000000})) << "FAT's, up";
  EXPECT_TRUE(TimeKeptAs({1767225600, 0}, {1767225600, 0})) << "on FAT's step already";
}

// The whole file's digests in one read, however the storage cuts the
// reads: a label that a read boundary splits is still read as asked, and
// a file that ends before its size, or a read that fails, gives none.
TEST(WholeDigest, ReadsTheFileOnceWithEachWaysLabels) {
  const std::int64_t split = (1 << 20) - 2;  // across the first read's end
  std::string bytes =
      LabelImage((1 << 21) + 3, {{112, "DVSD"}, {static_cast<std::size_t>(split), "DVSD"}});
  const std::vector<std::int64_t> places = {112, split};
  for (const std::size_t most : {std::size_t{1} << 30, std::size_t{4093}}) {
    SCOPED_TRACE(most);
    FaultyFile file(bytes);
    file.most_per_read = most;
    std::int64_t told = 0;
    bool ended = false;
    const WholeDigests whole =
        DigestWholeFile(file, {{}, {places, "dvsd"}}, [&](std::int64_t read, std::int64_t) {
          if (read >= 0) told = read;
          ended = read < 0;
        });
    ASSERT_EQ(whole.error, 0);
    ASSERT_EQ(whole.hex.size(), 2u);
    EXPECT_EQ(whole.hex[0], DigestOf(bytes));
    EXPECT_EQ(whole.hex[1],
              DigestOf(WithRepairedLabels(bytes, {112, static_cast<std::size_t>(split)})));
    EXPECT_EQ(told, static_cast<std::int64_t>(bytes.size()));
    EXPECT_TRUE(ended);
    // One pass: each byte read once, in reads as large as the storage gives.
    const auto size = static_cast<std::int64_t>(bytes.size());
    const auto step = static_cast<std::int64_t>(std::min<std::size_t>(most, 1 << 20));
    const std::int64_t reads = (size + step - 1) / step;
    EXPECT_EQ(file.reads, reads);
  }

  FaultyFile short_file(bytes);
  short_file.claimed_size = static_cast<std::int64_t>(bytes.size()) + 1;
  const WholeDigests cut = DigestWholeFile(short_file, {{}});
  EXPECT_TRUE(cut.ends_short);
  EXPECT_TRUE(cut.hex.empty());

  FaultyFile failing(bytes);
  failing.reads_allowed = 1;
  const WholeDigests failed = DigestWholeFile(failing, {{}});
  EXPECT_EQ(failed.error, EIO);
  EXPECT_TRUE(failed.hex.empty());
}

}  // namespace
}  // namespace vornak
