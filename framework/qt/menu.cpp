/*
 * Keeps a QMenu and a parallel record of its items, and sends each chosen command to the window as
 * WM_SYSCOMMAND.
 */
#include "framework/qt/menu.h"

#include "framework/qt/text.h"
#include "framework/qt/window.h"

namespace fw {

Menu::Menu(Window* window) : window_(window), menu_(new QMenu(window->widget())) {
  handle_.m_hMenu = this;
  // What a fixed-size modal dialog's window menu holds on Windows, less Move.
  Append(MF_STRING, SC_CLOSE, QStringLiteral("&Close\tAlt+F4"));
}

// The window's widget is the QMenu's parent and may have deleted it already; the QPointer is then
// null and the delete does nothing.
Menu::~Menu() { delete menu_.data(); }

void Menu::Append(UINT flags, UINT command, const QString& text) {
  if (flags & MF_SEPARATOR) {
    menu_->addSeparator();
    items_.push_back({0, {}});
    return;
  }
  QAction* action = menu_->addAction(text);
  Window* window = window_;
  // With menu_ as context, the connection ends when the menu does.
  QObject::connect(action, &QAction::triggered, menu_,
                   [window, command] { window->Send(WM_SYSCOMMAND, command, 0); });
  items_.push_back({command, text});
}

// Returns at once; the choice arrives later through the action's signal.
void Menu::Popup(const QPoint& global_position) { menu_->popup(global_position); }

}  // namespace fw

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  if (m_hMenu == nullptr) return FALSE;
  m_hMenu->Append(nFlags, static_cast<UINT>(nIDNewItem),
                  fw::ToQString(lpszNewItem != nullptr ? lpszNewItem : ""));
  return TRUE;
}
