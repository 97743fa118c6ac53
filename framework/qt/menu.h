// Inside the framework: a window's system menu. Linux window managers keep
// their window menu to themselves, so the dialog keeps its own, shown on
// Alt+Space and on a right-click on the dialog's background.
#pragma once

#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <vector>

#include "framework/menu.h"

namespace fw {

class Window;

class Menu {
 public:
  explicit Menu(Window* window);
  ~Menu();

  CMenu* Handle() { return &handle_; }
  void Append(UINT flags, UINT command, const QString& text);
  void Popup(const QPoint& global_position);
  QMenu* menu() const { return menu_; }

  struct Item {
    UINT command;  // 0 for a separator
    QString text;
  };
  const std::vector<Item>& items() const { return items_; }

 private:
  Window* window_;
  QPointer<QMenu> menu_;
  CMenu handle_;
  std::vector<Item> items_;
};

}  // namespace fw
