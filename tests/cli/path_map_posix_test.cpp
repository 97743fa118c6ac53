// --path-map's reading and mapping, with POSIX paths: whole components,
// the first map that fits.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/path_map.h"

namespace vornak::cli {
namespace {

// Checks how a recorded path is rewritten through an ordered list of maps, and how the text of one
// map is split into its two prefixes.
TEST(PathMap, MapsWholeComponentsAndTheFirstThatFits) {
  // Order matters: /archive would also take the tapes paths if it came first, and / fits every
  // absolute path, so it stands last.
  const std::vector<PathMap> maps = {*ReadPathMap("/archive/tapes/=/mnt/copy"),
                                     *ReadPathMap("/archive=/elsewhere"), *ReadPathMap("/=/root")};
  const std::pair<std::string, std::string> cases[] = {
      {"/archive/tapes/t1/a.avi", "/mnt/copy/t1/a.avi"},
      {"/archive/tapes", "/mnt/copy"},
      {"/archive/tapes2/a.avi", "/elsewhere/tapes2/a.avi"},  // not below /archive/tapes
      {"/archive/a=b.avi", "/elsewhere/a=b.avi"},
      {"/archives/a.avi", "/root/archives/a.avi"},  // not below /archive
      {"relative/a.avi", "relative/a.avi"},
  };
  for (const auto& [recorded, mapped] : cases) EXPECT_EQ(MappedPath(recorded, maps), mapped);
}

TEST(PathMap, NeedsTwoSidesSplitAtTheFirstEquals) {
  EXPECT_FALSE(ReadPathMap("nonsense"));
  EXPECT_FALSE(ReadPathMap("=/new"));
  EXPECT_FALSE(ReadPathMap("/old="));
  const std::optional<PathMap> map = ReadPathMap("/old=/new=dir");
  // Stops here if nothing was read, since the lines below dereference the map.
  ASSERT_TRUE(map);
  EXPECT_EQ(map->old_prefix, "/old");
  EXPECT_EQ(map->new_prefix, "/new=dir");
}

}  // namespace
}  // namespace vornak::cli
