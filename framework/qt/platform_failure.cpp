/*
 * Turns Qt's startup messages into one explanation, trying the causes in turn: no reachable
 * display, a plugin not found, a plugin that would not load, then a general text. The first that
 * matches returns, and each answer ends by pointing to the terminal tool.
 */
#include "framework/qt/platform_failure.h"

#include <regex>

namespace fw {

namespace {

constexpr char kUseTheTerminalTool[] =
    "To repair files from a terminal, use vornak-repair (see vornak-repair --help).\n";

// The name in the first of Qt's words that matches `pattern`, or "".
std::string NamedIn(const std::vector<std::string>& said, const std::regex& pattern) {
  std::smatch match;
  for (const std::string& line : said) {
    if (std::regex_search(line, match, pattern)) return match[1].str();
  }
  return "";
}

}  // namespace

std::string PlatformFailureText(const std::vector<std::string>& said, const std::string& fatal,
                                const std::string& asked) {
  // Comes before the plugin checks because Qt can follow a failed connection with a "Could not
  // load" line, which would put the blame on the plugin.
  for (const std::string& line : said) {
    if (line.find("could not connect to display") != std::string::npos ||
        line.find("Failed to create wl_display") != std::string::npos) {
      return std::string(
                 "vornak: there is no desktop to show the dialog on (no display could be "
                 "reached).\n") +
             kUseTheTerminalTool;
    }
  }
  const std::string why = asked.empty() ? "" : " (QT_QPA_PLATFORM=" + asked + " asks for it)";
  std::smatch listed;
  // Captures up to the first full stop or line end: "are: offscreen, xcb." gives "offscreen, xcb".
  const std::string available =
      std::regex_search(fatal, listed, std::regex("Available platform plugins are: ([^.\\n]*)"))
          ? listed[1].str()
          : "";
  // Finishes a sentence begun in the branches below, hence the lower case; empty when the user set
  // no platform, as there is then nothing to unset.
  const std::string choose =
      asked.empty() ? "" : "or unset QT_QPA_PLATFORM and Qt will choose one that runs here.\n";
  const std::string missing =
      NamedIn(said, std::regex("Could not find the Qt platform plugin \"([^\"]*)\""));
  if (!missing.empty()) {
    std::string text =
        "vornak: Qt's platform plugin \"" + missing + "\" is not installed" + why + ".\n";
    if (missing == "wayland") {
      text += "Install it (Debian: the qt6-wayland package), " +
              (choose.empty() ? std::string("\n") : choose);
    } else if (!available.empty()) {
      text += "Qt has these: " + available + "; " + (choose.empty() ? std::string("\n") : choose);
    }
    return text + kUseTheTerminalTool;
  }
  const std::string failed =
      NamedIn(said, std::regex("Could not load the Qt platform plugin \"([^\"]*)\""));
  // With "xcb" both failed and asked for, the first line ends: is installed but could not start
  // (QT_QPA_PLATFORM=xcb asks for it).
  if (!failed.empty()) {
    return "vornak: Qt's platform plugin \"" + failed + "\" is installed but could not start" +
           why + ".\n" + (choose.empty() ? "" : "Set QT_QPA_PLATFORM to another, " + choose) +
           kUseTheTerminalTool;
  }
  // Qt's own words here ("Reinstalling the application may fix this")
  // would send the user the wrong way.
  return "vornak: Qt could not start any platform to show the dialog on" +
         (available.empty() ? std::string() : " (it has: " + available + ")") + ".\n" +
         kUseTheTerminalTool;
}

}  // namespace fw
