// Qt's application object, made when the program first shows or loads
// something of the desktop's, not at start: "vornak --help" and
// "vornak --version" then answer without a display.
#pragma once

namespace fw {

// Makes Qt's application object unless there is one (a test's). Without a
// display the program says so, points to vornak-repair and exits with 1,
// instead of Qt's abort.
void EnsureGuiApplication();

}  // namespace fw
