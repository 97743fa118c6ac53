// The walk of a folder for -r and dropped folders on POSIX systems: a tree
// changed after the walk, a tree deeper than any path, few descriptors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <new>
#include <string>

#include "engine/file_repair.h"
#include "support/avi_listing.h"
#include "support/label_fixture.h"
#include "support/temp_dir.h"

namespace vornak {
namespace {

using testing::AviFolder;
using testing::LabelImage;
using testing::ListAviFiles;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

namespace fs = std::filesystem;

const std::string kImage = LabelImage(600, {{112, "DVSD"}});

TEST(FolderWalk, ALinkSwappedInAfterTheWalkIsNotFollowed) {
  struct Case {
    const char* name;
    std::string listed;   // the file as the walk found it
    std::string swapped;  // what becomes a link to the outside folder or file
  };
  for (const Case& c :
       {Case{"folder", "sub/clip.avi", "sub"}, Case{"file", "sub/clip.avi", "sub/clip.avi"}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path tree = dir.path() / "tree", outside = dir.path() / "outside";
    fs::create_directories(tree / "sub");
    fs::create_directories(outside);
    WriteBytes((tree / c.listed).string(), kImage);
    WriteBytes((outside / "clip.avi").string(), kImage);

    const AviFolder folder = ListAviFiles(tree.string());
    ASSERT_EQ(folder.files, std::vector<std::string>{c.listed});
    // Someone who may write the tree aims it elsewhere, between the walk
    // and the repair.
    fs::rename(tree / c.swapped, dir.path() / "moved");
    const fs::path target = c.swapped == c.listed ? outside / "clip.avi" : outside;
    fs::create_symlink(target, tree / c.swapped);

    const RepairOutcome outcome =
        RepairOpenedFile(OpenRegularFileBelow(*folder.root, c.listed), {.progress = nullptr});
    EXPECT_EQ(outcome.status, RepairStatus::kThroughLink);
    EXPECT_EQ(ReadBytes((outside / "clip.avi").string()), kImage);
  }
}

// Builds `depth` nested folders "d" under `top`, relative to descriptors,
// since their path is longer than any the system takes whole; returns the
// descriptor of the deepest.
int MakeChain(const fs::path& top, int depth) {
  int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
  for (int level = 0; level < depth && fd >= 0; ++level) {
    const int next = ::mkdirat(fd, "d", 0700) == 0 ? ::openat(fd, "d", O_RDONLY | O_DIRECTORY) : -1;
    ::close(fd);
    fd = next;
  }
  return fd;
}

// Takes the chain down from the top, one level at a time: each "d/d" moves
// up in place of its emptied parent.
void RemoveChain(const fs::path& top) {
  const int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
  for (;;) {
    const int d = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
    if (d < 0) break;
    ::unlinkat(d, "clip.avi", 0);
    const bool deeper = ::renameat(d, "d", fd, "next") == 0;
    ::close(d);
    ::unlinkat(fd, "d", AT_REMOVEDIR);
    if (!deeper || ::renameat(fd, "next", fd, "d") != 0) break;
  }
  ::close(fd);
}

TEST(FolderWalk, ReachesBelowThePathLimitWithAFewDescriptors) {
  TempDir dir;
  constexpr int kDepth = 2100;  // "d/" 2,100 times: past PATH_MAX
  const int bottom = MakeChain(dir.path(), kDepth);
  ASSERT_GE(bottom, 0);
  const int file = ::openat(bottom, "clip.avi", O_WRONLY | O_CREAT, 0600);
  ASSERT_EQ(::write(file, kImage.data(), kImage.size()), static_cast<ssize_t>(kImage.size()));
  ::close(file);
  ::close(bottom);

  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  const rlimit few{64, limit.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
  const AviFolder folder = ListAviFiles(dir.path().string());
  RepairOutcome outcome;
  if (folder.files.size() == 1) {
    outcome = RepairOpenedFile(OpenRegularFileBelow(*folder.root, folder.files[0]),
                               {.progress = nullptr});
  }
  ::setrlimit(RLIMIT_NOFILE, &limit);

  EXPECT_TRUE(folder.problems.empty())
      << folder.problems[0].path.size() << " " << folder.problems[0].error;
  ASSERT_EQ(folder.files.size(), 1u);
  EXPECT_EQ(folder.files[0].size(), kDepth * 2 + std::string("clip.avi").size());
  EXPECT_EQ(outcome.status, RepairStatus::kRepaired);
  RemoveChain(dir.path());
}

// A sanitizer's runtime cannot start within a data limit: the sanitizer
// build leaves this test out, which the normal build runs.
#if !defined(__SANITIZE_ADDRESS__)
TEST(FolderWalk, MemoryGrowsWithTheDepthNotWithItsSquare) {
  TempDir dir;
  // Whole relative paths held per level would take 400 MB here.
  constexpr int kDepth = 20000;
  const int bottom = MakeChain(dir.path(), kDepth);
  ASSERT_GE(bottom, 0) << "cannot make the chain of folders";
  const int file = ::openat(bottom, "clip.avi", O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(file, 0);
  ::close(file);
  ::close(bottom);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{256u << 20, 256u << 20};
    if (::setrlimit(RLIMIT_DATA, &limit) != 0) ::_exit(3);
    try {
      const AviFolder folder = ListAviFiles(dir.path().string());
      ::_exit(folder.files.size() == 1 && folder.problems.empty() ? 0 : 1);
    } catch (const std::bad_alloc&) {
      ::_exit(2);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  RemoveChain(dir.path());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "1: the file not found alone, 2: memory ran out, 3: no limit";
}
#endif

TEST(FolderWalk, StopsWhenAsked) {
  TempDir dir;
  for (const char* sub : {"a", "b", "c", "d"}) {
    fs::create_directories(dir.path() / sub);
    WriteBytes((dir.path() / sub / "clip.avi").string(), kImage);
  }
  const OpenedFolder root = OpenFolder(dir.path().c_str());
  ASSERT_NE(root.folder, nullptr);
  int asked = 0;
  std::vector<std::string> met;
  AviWalkVisitor visitor;
  visitor.file = [&](const PlatformFolder&, const std::string&, const std::string& relative) {
    met.push_back(relative);
  };
  visitor.stop = [&] { return ++asked > 2; };
  EXPECT_FALSE(WalkAviFiles(*root.folder, visitor));
  EXPECT_LT(met.size(), 4u);
  EXPECT_EQ(ListAviFiles(dir.path().string()).files.size(), 4u);
}

TEST(FolderWalk, MeetsFilesInTheOrderOfTheirSortedPathsThroughTheFolderHoldingThem) {
  TempDir dir;
  const std::vector<std::string> sorted = {"A.AVI",   "a.avi",     "a/x.avi", "a0.avi",
                                           "b/c.avi", "b/c/d.avi", "b/e.avi"};
  for (const std::string& file : sorted) {
    fs::create_directories((dir.path() / file).parent_path());
    WriteBytes((dir.path() / file).string(), kImage);
  }
  WriteBytes((dir.path() / "notes.avix").string(), kImage);
  const OpenedFolder root = OpenFolder(dir.path().c_str());
  ASSERT_NE(root.folder, nullptr);
  std::vector<std::string> met;
  AviWalkVisitor visitor;
  visitor.file = [&](const PlatformFolder& holder, const std::string& name,
                     const std::string& relative) {
    met.push_back(relative);
    // The name is opened through the folder handed over with it.
    EXPECT_EQ(RepairOpenedFile(OpenRegularFileIn(holder, name), {}).status, RepairStatus::kRepaired)
        << relative;
  };
  EXPECT_TRUE(WalkAviFiles(*root.folder, visitor));
  EXPECT_EQ(met, sorted);
  for (const std::string& file : sorted)
    EXPECT_EQ(ReadBytes((dir.path() / file).string()).substr(112, 4), "dvsd") << file;
}

}  // namespace
}  // namespace vornak
