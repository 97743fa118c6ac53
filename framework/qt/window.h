// Inside the framework: the Qt widget behind a window handle. Only the
// framework's own sources (and tests that drive real widgets) include this.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "framework/win_defs.h"

class CWnd;
class CMenu;

namespace fw {

class Menu;

class Window {
 public:
  Window(QWidget* widget, CWnd* owner, int id);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  QWidget* widget() const { return widget_; }
  int id() const { return id_; }

  // The CWnd that receives this window's messages: the member bound to it
  // or, for a control nothing is bound to, a plain CWnd made on demand.
  CWnd* Attachment();
  void Attach(CWnd* owner) { owner_ = owner; }
  CWnd* owner() const { return owner_; }

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Runs `action` (which sends a message) now, or, while one of this
  // window's handlers runs (a long one pumps paint messages), once it has
  // returned: as Windows keeps a posted message queued until the handler
  // gives the thread back.
  void WhenIdle(std::function<void()> action);
  // Tells the parent that this control was clicked.
  void NotifyParent(UINT code);

  Window* parent() const { return parent_; }
  Window* AddChild(std::unique_ptr<Window> child);
  Window* Child(int id) const;
  const std::vector<std::unique_ptr<Window>>& children() const { return children_; }

  Menu* SystemMenu();
  HICON SetIcon(HICON icon, bool big);

  static Window* FromWidget(const QWidget* widget);

 private:
  QPointer<QWidget> widget_;
  CWnd* owner_;
  int id_;
  Window* parent_ = nullptr;
  std::unique_ptr<CWnd> plain_;
  std::vector<std::unique_ptr<Window>> children_;
  std::unique_ptr<Menu> system_menu_;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  int handling_ = 0;  // handlers of this window running, nested
  std::vector<std::function<void()>> waiting_;
};

// A template placed without DS_CENTER at 0,0 is centred by the framework:
// over its owner when that is on screen, else in the work area of the
// owner's (or the primary) screen, and kept inside the work area. Message
// boxes are placed the same way.
void Centre(QWidget* dialog, QWidget* owner);

// When a modal box closes, Windows activates its owner again and the focus
// returns to the control that had it; without a window manager nobody does
// it here, and the keyboard focus would fall to the root window.
void ReturnToOwner(QWidget* owner);

}  // namespace fw
