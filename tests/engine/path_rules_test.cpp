// The path rules that the engine, vornak-repair and the framework share:
// what a joined path, a folder part, a name's start, a full path and a
// flag are on each system, "C:" included.
#include "names/path_rules.h"

#include <gtest/gtest.h>

#include <utility>

namespace vornak {
namespace {

struct JoinCase {
  const char* folder;
  const char* name;
  const char* joined;
};

TEST(PathRules, JoinPathAddsOneSeparatorWhereNoneEndsTheFolder) {
#ifdef _WIN32
  // C: without a separator means the current folder of that drive, so C:a.avi and C:\a.avi can be
  // different files and none may be added. Either slash at the end counts as a separator.
  const JoinCase cases[] = {
      {"", "a.avi", "a.avi"},
      {"tapes", "a.avi", "tapes\\a.avi"},
      {"C:\\", "a.avi", "C:\\a.avi"},
      {"C:", "a.avi", "C:a.avi"},
      {"tapes/", "a.avi", "tapes/a.avi"},
      {"\\\\srv\\share", "a.avi", "\\\\srv\\share\\a.avi"},
  };
#else
  // Here a colon and a backslash are ordinary bytes of a name, so C: and a\b each get a slash like
  // other folders.
  const JoinCase cases[] = {
      {"", "a.avi", "a.avi"},      {"tapes", "a.avi", "tapes/a.avi"}, {"/", "a.avi", "/a.avi"},
      {"C:", "a.avi", "C:/a.avi"}, {"a\\b", "c.avi", "a\\b/c.avi"},
  };
#endif
  for (const JoinCase& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder;
}

struct SplitCase {
  const char* path;
  const char* parent;
  std::size_t name_start;
};

TEST(PathRules, TheFolderPartAndTheNameAreSplitAtTheLastSeparator) {
#ifdef _WIN32
  // The start is the index just past the separator, 6 for tapes\a.avi. A drive's colon also ends
  // what comes before the name, yet C:a*.avi has an empty folder part. C:\a.avi gives C: without
  // the backslash, so joining the two parts again would name C:a.avi.
  const SplitCase cases[] = {
      {"a.avi", "", 0},    {"tapes\\a.avi", "tapes", 6}, {"tapes/x\\a.avi", "tapes/x", 8},
      {"C:a*.avi", "", 2}, {"C:\\a.avi", "C:", 3},
  };
#else
  const SplitCase cases[] = {
      {"a.avi", "", 0},
      {"tapes/a.avi", "tapes", 6},
      {"C:a*.avi", "", 0},
      {"a\\b.avi", "", 0},
  };
#endif
  for (const SplitCase& c : cases) {
    EXPECT_EQ(ParentPath(c.path), c.parent) << c.path;
    EXPECT_EQ(NameStart(c.path), c.name_start) << c.path;
  }
}

TEST(PathRules, AFullPathStandsAloneAndAFlagIsTheSystemsOwn) {
#ifdef _WIN32
  const std::pair<const char*, bool> full[] = {
      {"C:\\a.avi", true}, {"C:a.avi", true},       {"\\\\srv\\a.avi", true},
      {"a.avi", false},    {"tapes\\a.avi", false},
  };
  EXPECT_TRUE(StartsAFlag('/'));
#else
  const std::pair<const char*, bool> full[] = {
      {"/a.avi", true}, {"a.avi", false}, {"C:a.avi", false}, {"\\\\srv\\a.avi", false}};
  // A slash begins a full path here, as in /a.avi, so it cannot also begin a flag.
  EXPECT_FALSE(StartsAFlag('/'));
#endif
  for (const auto& [name, is_full] : full) EXPECT_EQ(IsFullPath(name), is_full) << name;
  EXPECT_TRUE(StartsAFlag('-'));
  EXPECT_FALSE(StartsAFlag('a'));
}

}  // namespace
}  // namespace vornak
