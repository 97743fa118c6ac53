#include "framework/qt/dialog_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolTip>

#include "framework/qt/dropped_files.h"
#include "framework/qt/icon.h"
#include "framework/qt/list_box_control.h"
#include "framework/qt/menu.h"
#include "framework/qt/own_caption.h"
#include "framework/qt/text.h"
#include "framework/wnd.h"

namespace fw {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

// A static control; with SS_NOTIFY a click reaches the dialog.
class StaticControl : public QLabel {
 public:
  StaticControl(bool notify, QWidget* parent) : QLabel(parent), notify_(notify) {}

  bool notifies() const { return notify_; }
  void Click() {
    if (Window* window = Window::FromWidget(this)) window->NotifyParent(STN_CLICKED);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    if (notify_ && rect().contains(event->position().toPoint())) Click();
  }

 private:
  bool notify_;
};

// A static control that answers clicks (the vendor icon, a link) is
// pressed by screen-reader users through the press action, as Windows
// offers its default action; it stays out of the tab order.
class ClickableStaticAccessible : public QAccessibleWidget {
 public:
  explicit ClickableStaticAccessible(StaticControl* control)
      : QAccessibleWidget(control, QAccessible::Link), control_(control) {}

  QStringList actionNames() const override {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction()) {
      control_->Click();
    } else {
      QAccessibleWidget::doAction(name);
    }
  }

 private:
  StaticControl* control_;
};

QAccessibleInterface* ClickableStaticFactory(const QString&, QObject* object) {
  auto* control = dynamic_cast<StaticControl*>(object);
  return control != nullptr && control->notifies() ? new ClickableStaticAccessible(control)
                                                   : nullptr;
}

// The templates name an 8-point Windows font that Linux does not have; the
// desktop's sans-serif font takes its place. The template's size goes with
// a 9-point desktop font (Windows' own message font, and Qt's default): a
// desktop whose font is larger or smaller scales the font, and with it
// every dialog unit of the layout, in proportion.
QFont DialogFont(int points) {
  constexpr double kTemplateDesktopPoints = 9;
  const double desktop_points = QFontInfo(QApplication::font()).pointSizeF();
  QFont font(QStringLiteral("Sans Serif"));
  font.setPointSizeF((points > 0 ? points : 8) *
                     (desktop_points > 0 ? desktop_points / kTemplateDesktopPoints : 1));
  font.setStyleHint(QFont::SansSerif);
  return font;
}

DialogUnits UnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(width / 26 + 1) / 2, metrics.height()};
}

// Without SS_NOPREFIX a single '&' marks a mnemonic and "&&" is one '&'.
QString StaticText(const std::string& text, bool no_prefix) {
  const QString raw = ToQString(text);
  if (no_prefix) return raw;
  QString shown;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] == u'&' && i + 1 < raw.size()) ++i;
    shown += raw[i];
  }
  return shown;
}

QWidget* CreateControl(const DialogItemTemplate& item, QWidget* parent, DialogWidget* dialog) {
  switch (item.class_atom) {
    case kButtonClass: {
      auto* button = new QPushButton(ToQString(item.text), parent);
      button->setAutoDefault(true);
      if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        button->setDefault(true);
        dialog->set_default_button(item.id);
      }
      QObject::connect(button, &QPushButton::clicked, button, [button] {
        if (Window* window = Window::FromWidget(button)) window->NotifyParent(BN_CLICKED);
      });
      return button;
    }
    case kStaticClass: {
      auto* label = new StaticControl((item.style & SS_NOTIFY) != 0, parent);
      if ((item.style & SS_TYPEMASK) == SS_ICON) {
        label->setPixmap(LoadIcon(item.text_ordinal)
                             .pixmap(QSize(kIconSize, kIconSize), label->devicePixelRatioF()));
      } else {
        label->setText(StaticText(item.text, (item.style & SS_NOPREFIX) != 0));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      }
      return label;
    }
    case kListBoxClass: {
      auto* list = new ListBoxControl(parent);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      list->setUniformItemSizes(true);
      // Windows list boxes clip a long row at the right edge: no ellipsis
      // and, without WS_HSCROLL, no horizontal scroll bar.
      list->setTextElideMode(Qt::ElideNone);
      list->setWordWrap(false);
      list->setHorizontalScrollBarPolicy((item.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                                   : Qt::ScrollBarAlwaysOff);
      list->setVerticalScrollBarPolicy((item.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                 : Qt::ScrollBarAlwaysOff);
      list->setFrameShape((item.style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
      return list;
    }
    default:
      return new QWidget(parent);  // a class no template here uses
  }
}

}  // namespace

DialogWidget::DialogWidget(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {}

void DialogWidget::ShowSystemMenu(const QPoint& global_position) {
  window_->SystemMenu()->Popup(global_position);
}

void DialogWidget::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  window_->Send(WM_PAINT);
}

// The close box is the system menu's Close. The window manager's close is
// no user input to Qt, so it arrives even while a long handler pumps paint
// messages; it waits for the handler's end like every other input.
void DialogWidget::closeEvent(QCloseEvent* event) {
  event->ignore();
  window_->WhenIdle([window = window_] { window->Send(WM_SYSCOMMAND, SC_CLOSE); });
}

// Esc.
void DialogWidget::reject() { window_->Send(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)); }

void DialogWidget::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (plain) {
        // A focused push button takes Enter; otherwise the default button.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        Window* target =
            focused != nullptr ? Window::FromWidget(focused) : window_->Child(default_button_);
        if (target != nullptr && target->widget()->isEnabled()) target->NotifyParent(BN_CLICKED);
        return;
      }
      break;
    case Qt::Key_Escape:
      if (plain) return reject();
      break;
    case Qt::Key_F1:
      if (plain) {
        window_->Send(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_HELP), 0));
        return;
      }
      break;
    default:
      break;
  }
  QDialog::keyPressEvent(event);
}

namespace {

// The files stay where they are, as Windows answers a drop on a window
// that accepts files: a copy, whatever else the source offered.
bool AcceptAsCopy(QDropEvent* event) {
  if ((event->possibleActions() & Qt::CopyAction) == 0 ||
      DroppedFiles::FromUriList(event->mimeData()->data(kUriList)).paths().empty()) {
    return false;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return true;
}

}  // namespace

// Files from the file manager, as WM_DROPFILES with their paths.
void DialogWidget::dragEnterEvent(QDragEnterEvent* event) { AcceptAsCopy(event); }

void DialogWidget::dropEvent(QDropEvent* event) {
  if (!AcceptAsCopy(event)) return;
  // The window system hands drops over even while a long handler pumps
  // paint messages; they wait for its end like every other input, as a
  // posted WM_DROPFILES does on Windows, or the queue would change under
  // the batch that walks it.
  window_->WhenIdle([window = window_, dropped = DroppedFiles::FromUriList(
                                           event->mimeData()->data(kUriList))]() mutable {
    window->Send(WM_DROPFILES, reinterpret_cast<WPARAM>(&dropped), 0);
  });
}

void DialogWidget::contextMenuEvent(QContextMenuEvent* event) {
  QWidget* child = childAt(event->pos());
  if (child == nullptr || qobject_cast<QLabel*>(child) != nullptr) {
    ShowSystemMenu(event->globalPos());
  }
}

std::unique_ptr<Window> CreateDialogWindow(const DialogTemplate& dialog, CWnd* owner,
                                           QWidget* parent) {
  // Qt keeps a factory installed once, however often it is asked.
  QAccessible::installFactory(ClickableStaticFactory);
  auto* widget = new DialogWidget(parent);
  auto window = std::make_unique<Window>(widget, owner, 0);
  widget->set_window(window.get());
  widget->setWindowTitle(ToQString(dialog.caption));
  const QFont font = DialogFont(dialog.font_points);
  widget->setFont(font);
  const DialogUnits units = UnitsOf(font);

  QWidget* previous_tab_stop = nullptr;
  QString label_before;  // the text of the last static label met
  for (const DialogItemTemplate& item : dialog.items) {
    QWidget* control = CreateControl(item, widget, widget);
    // As Windows names a control without text of its own for screen
    // readers: after the static label in front of it.
    if (auto* label = qobject_cast<QLabel*>(control)) {
      label_before = label->text();
    } else if (qobject_cast<QListWidget*>(control) != nullptr && !label_before.isEmpty()) {
      control->setAccessibleName(label_before);
      label_before.clear();
    }
    control->setFont(font);
    if (item.class_atom == kStaticClass && (item.style & SS_TYPEMASK) == SS_ICON) {
      // An icon control takes the icon's own size, whatever the template says.
      control->setGeometry(units.X(item.x), units.Y(item.y), 32, 32);
    } else {
      control->setGeometry(units.X(item.x), units.Y(item.y), units.X(item.cx), units.Y(item.cy));
    }
    if (item.class_atom == kStaticClass) {
      control->setFocusPolicy(Qt::NoFocus);
    } else if (item.style & WS_TABSTOP) {
      control->setFocusPolicy(Qt::StrongFocus);
      if (previous_tab_stop != nullptr) QWidget::setTabOrder(previous_tab_stop, control);
      previous_tab_stop = control;
    } else {
      control->setFocusPolicy(Qt::ClickFocus);
    }
    control->setVisible((item.style & WS_VISIBLE) != 0);
    window->AddChild(std::make_unique<Window>(control, nullptr, item.id));
  }
  widget->setFixedSize(units.X(dialog.cx), units.Y(dialog.cy));
  if ((dialog.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) == 0) {
    KeepCaptionAsTemplated(widget, [widget](QPoint at) { widget->ShowSystemMenu(at); });
  }
  // Shortcuts, so that a focused button does not take the keys for itself.
  // Desktops keep Alt+Space for their own window menu, so the keys of a
  // context menu open the system menu too.
  for (const QKeySequence& keys :
       {QKeySequence(Qt::ALT | Qt::Key_Space), QKeySequence(Qt::SHIFT | Qt::Key_F10),
        QKeySequence(Qt::Key_Menu)}) {
    auto* system_menu_key = new QShortcut(keys, widget);
    QObject::connect(system_menu_key, &QShortcut::activated, widget,
                     [widget] { widget->ShowSystemMenu(widget->mapToGlobal(QPoint(0, 0))); });
  }
  return window;
}

}  // namespace fw
