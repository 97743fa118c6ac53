/*
 * Ties a Qt widget to the CWnd that handles its messages. A property on the widget leads to its
 * Window, and the CWnd's m_hWnd leads there too. Messages go through Send into the attached CWnd's
 * WindowProc; actions that WhenIdle held back meanwhile run once the outermost handler returns. A
 * control reports to its parent by sending it WM_COMMAND.
 */
#include "framework/qt/window.h"

#include <QApplication>
#include <QScreen>
#include <QVariant>

#include "framework/qt/icon.h"
#include "framework/qt/menu.h"
#include "framework/qt/resources.h"
#include "framework/wnd.h"

namespace fw {

namespace {
constexpr char kWindowProperty[] = "fw.window";
}

Window::Window(QWidget* widget, CWnd* owner, int id) : widget_(widget), owner_(owner), id_(id) {
  widget->setProperty(kWindowProperty, QVariant::fromValue(static_cast<void*>(this)));
  // As on Windows, every window without an icon of its own (a message box,
  // the About box, the file dialog) shows the program's: the icon with the
  // lowest number.
  if (QApplication::windowIcon().isNull()) {
    QApplication::setWindowIcon(LoadIcon(LowestResourceId(kResourceGroupIcon)));
  }
  if (owner_ != nullptr) owner_->m_hWnd = this;
}

Window::~Window() {
  children_.clear();
  if (owner_ != nullptr && owner_->m_hWnd == this) owner_->m_hWnd = nullptr;
  // ~CWnd looks through m_hWnd, and plain_ is destroyed only after this body, so its handle is
  // cleared first.
  if (plain_) plain_->m_hWnd = nullptr;
  // Controls die with their dialog's widget; a top-level widget is ours.
  if (parent_ == nullptr) delete widget_.data();
}

// A bound CWnd that dies detaches itself, after which messages fall through to the plain one.
CWnd* Window::Attachment() {
  if (owner_ != nullptr) return owner_;
  if (!plain_) {
    plain_ = std::make_unique<CWnd>();
    plain_->m_hWnd = this;
  }
  return plain_.get();
}

LRESULT Window::Send(UINT message, WPARAM wParam, LPARAM lParam) {
  ++handling_;
  const LRESULT result = Attachment()->WindowProc(message, wParam, lParam);
  if (--handling_ == 0) {
    // What came while the handler ran, in the order it came.
    while (!waiting_.empty()) {
      // Taken off the queue before it runs, because the action may call Send, which at depth zero
      // drains the queue itself. With A and B waiting, B runs inside A's Send, after A's handler,
      // and this loop then finds nothing left.
      const std::function<void()> next = std::move(waiting_.front());
      waiting_.erase(waiting_.begin());
      next();
    }
  }
  return result;
}

void Window::WhenIdle(std::function<void()> action) {
  if (handling_ == 0) {
    action();
  } else {
    waiting_.push_back(std::move(action));
  }
}

void Window::NotifyParent(UINT code) {
  if (parent_ == nullptr) return;
  // The id fills the low word and the code the high one: id 1001 with code 1 gives 0x000103E9.
  parent_->Send(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id_), static_cast<WORD>(code)),
                reinterpret_cast<LPARAM>(this));
}

Window* Window::AddChild(std::unique_ptr<Window> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

// Searches direct children only; the first added wins if ids repeat.
Window* Window::Child(int id) const {
  for (const auto& child : children_) {
    if (child->id_ == id) return child.get();
  }
  return nullptr;
}

Menu* Window::SystemMenu() {
  if (!system_menu_) system_menu_ = std::make_unique<Menu>(this);
  return system_menu_.get();
}

HICON Window::SetIcon(HICON icon, bool big) {
  HICON& slot = big ? big_icon_ : small_icon_;
  const HICON previous = slot;
  slot = icon;
  // Each holds every image of its resource; the desktop picks the size.
  const HICON shown = big_icon_ != nullptr ? big_icon_ : small_icon_;
  if (widget_) widget_->setWindowIcon(shown != nullptr ? shown->icon() : QIcon());
  return previous;
}

// Climbs from inner widgets, such as a list's viewport, to the nearest one with a Window.
Window* Window::FromWidget(const QWidget* widget) {
  for (; widget != nullptr; widget = widget->parentWidget()) {
    const QVariant value = widget->property(kWindowProperty);
    if (value.isValid()) return static_cast<Window*>(value.value<void*>());
  }
  return nullptr;
}

void Centre(QWidget* dialog, QWidget* owner) {
  QScreen* screen = owner != nullptr ? owner->screen() : QApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QRect around = owner != nullptr && owner->isVisible() ? owner->frameGeometry() : area;
  QRect frame(QPoint(0, 0), dialog->frameSize().expandedTo(dialog->size()));
  frame.moveCenter(around.center());
  // QRect's right edge is left + width - 1, hence the + 1: in an area from 0 to 1919, a frame 400
  // wide stops at 1520. The outer max wins for a frame wider than the area, keeping its left edge
  // visible.
  frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width() + 1)));
  frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height() + 1)));
  dialog->move(frame.topLeft());
}

void ReturnToOwner(QWidget* owner) {
  if (owner == nullptr || !owner->isVisible()) return;
  owner->raise();
  owner->activateWindow();
}

}  // namespace fw
