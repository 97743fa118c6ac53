// Inside the framework: the caption a fixed-size dialog draws for itself
// where the desktop leaves the title bar to the program (Wayland
// compositors without server-side decorations: GNOME's, weston). Qt's own
// title bar there offers minimise and maximise whatever a window's flags
// say; this one offers what the dialog's template asks for: its icon with
// the window menu, its title, and the close box.
#pragma once

#include <QDialog>
#include <QPoint>
#include <functional>

namespace fw {

// Watches `dialog` from its first show on. `window_menu`, if given, opens
// the dialog's window menu at a point on the screen.
void KeepCaptionAsTemplated(QDialog* dialog, std::function<void(QPoint)> window_menu = {});

}  // namespace fw
