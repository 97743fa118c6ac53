// What the dialog program says when Qt cannot start a platform, from what
// Qt 6 itself says on the way (its words as Debian 12's Qt prints them).
#include "framework/qt/platform_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Goes into each case as Qt's last message. The told text takes its plugin list from here but must
// leave out the advice to reinstall.
constexpr char kFatal[] =
    "This application failed to start because no Qt platform plugin could be initialized. "
    "Reinstalling the application may fix this problem.\n\n"
    "Available platform plugins are: minimal, offscreen, xcb.";

// "Could not load" alone does not settle the cause. With a failed display connection before it, as
// for xcb, the text speaks of a missing desktop; without one, as for eglfs, of a plugin that is
// installed but could not start.
TEST(PlatformFailure, EachCauseIsToldAsWhatItIs) {
  struct Case {
    const char* name;
    // What Qt printed before the fatal message, in order; it may be empty.
    std::vector<std::string> said;
    // The platform that QT_QPA_PLATFORM asks for, empty if it asks for none. The text names the
    // variable only where it has a part in the cause.
    std::string asked;
    std::vector<std::string> told;  // lines the text holds
    // Words that belong to another cause. This must not be empty: an empty string is found at
    // position 0 of any text, and the check would fail.
    std::string not_told;
  };
  const Case cases[] = {
      {"no X server",
       {"could not connect to display ",
        "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found."},
       "",
       {"there is no desktop to show the dialog on", "vornak-repair --help"},
       "plugin"},
      {"no Wayland compositor",
       {"Failed to create wl_display (No such file or directory)",
        "Could not load the Qt platform plugin \"wayland\" in \"\" even though it was found."},
       "wayland",
       {"there is no desktop"},
       "plugin"},
      {"Wayland asked for, its plugin missing",
       {"Could not find the Qt platform plugin \"wayland\" in \"\""},
       "wayland",
       {"platform plugin \"wayland\" is not installed (QT_QPA_PLATFORM=wayland asks for it)",
        "qt6-wayland", "unset QT_QPA_PLATFORM"},
       "no desktop"},
      {"another plugin missing",
       {"Could not find the Qt platform plugin \"vnc2\" in \"\""},
       "vnc2",
       {"\"vnc2\" is not installed", "Qt has these: minimal, offscreen, xcb"},
       "qt6-wayland"},
      {"a plugin that will not start",
       {"Could not load the Qt platform plugin \"eglfs\" in \"\" even though it was found."},
       "eglfs",
       {"\"eglfs\" is installed but could not start (QT_QPA_PLATFORM=eglfs asks for it)"},
       "no desktop"},
      {"anything else",
       {},
       "",
       {"Qt could not start any platform", "(it has: minimal, offscreen, xcb)"},
       "no desktop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = fw::PlatformFailureText(c.said, kFatal, c.asked);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(text.rfind("vornak: ", 0), 0u) << text;
    for (const std::string& line : c.told) EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(c.not_told), std::string::npos) << text;
    EXPECT_EQ(text.find("Reinstalling"), std::string::npos) << text;
  }
}

}  // namespace
