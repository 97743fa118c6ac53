#include "framework/qt/own_caption.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWindow>
#include <utility>

namespace fw {
namespace {

// The style draws and hit-tests it as the title bar of a window inside a
// window, which offers exactly the buttons its flags name.
class CaptionBar : public QWidget {
 public:
  CaptionBar(QDialog* dialog, std::function<void(QPoint)> window_menu)
      : QWidget(dialog), dialog_(dialog), window_menu_(std::move(window_menu)) {
    setObjectName(QStringLiteral("caption"));
    setFocusPolicy(Qt::NoFocus);
  }

  int Height() const {
    const QStyleOptionTitleBar option = Option();
    return style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QStyleOptionTitleBar option = Option();
    style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter, this);
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    const QStyle::SubControl part = PartAt(event->position().toPoint());
    if (part == QStyle::SC_TitleBarLabel) {
      // The compositor moves the window: a program cannot place itself.
      dialog_->windowHandle()->startSystemMove();
    } else if (part == QStyle::SC_TitleBarSysMenu) {
      OpenWindowMenu(mapToGlobal(PartRect(part).bottomLeft()));
    } else if (part == QStyle::SC_TitleBarCloseButton) {
      pressed_ = part;
      update();
    }
  }

  // As a button: the close box closes if the press ends on it.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (pressed_ == QStyle::SC_None) return;
    const bool on_it = PartAt(event->position().toPoint()) == pressed_;
    pressed_ = QStyle::SC_None;
    update();
    if (on_it) dialog_->close();
  }

  void contextMenuEvent(QContextMenuEvent* event) override {
    OpenWindowMenu(event->globalPos());
    event->accept();
  }

 private:
  QStyleOptionTitleBar Option() const {
    QStyleOptionTitleBar option;
    option.initFrom(this);
    option.rect = rect();
    option.text = dialog_->windowTitle();
    option.icon = dialog_->windowIcon();
    // The close box is drawn only beside a window menu, as on Windows.
    option.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    option.subControls =
        QStyle::SC_TitleBarLabel | QStyle::SC_TitleBarSysMenu | QStyle::SC_TitleBarCloseButton;
    option.activeSubControls = pressed_;
    if (pressed_ != QStyle::SC_None) option.state |= QStyle::State_Sunken;
    if (dialog_->isActiveWindow()) {
      option.state |= QStyle::State_Active;
      option.titleBarState = QStyle::State_Active;
    }
    return option;
  }

  QStyle::SubControl PartAt(const QPoint& point) const {
    const QStyleOptionTitleBar option = Option();
    return style()->hitTestComplexControl(QStyle::CC_TitleBar, &option, point, this);
  }

  QRect PartRect(QStyle::SubControl part) const {
    const QStyleOptionTitleBar option = Option();
    return style()->subControlRect(QStyle::CC_TitleBar, &option, part, this);
  }

  void OpenWindowMenu(const QPoint& global_position) {
    if (window_menu_) window_menu_(global_position);
  }

  QDialog* dialog_;
  std::function<void(QPoint)> window_menu_;
  QStyle::SubControl pressed_ = QStyle::SC_None;
};

// Qt settles on its own title bar when the window is first shown, or when
// the compositor answers that the program is to decorate it; either way
// before or with an expose.
class CaptionKeeper : public QObject {
 public:
  CaptionKeeper(QDialog* dialog, std::function<void(QPoint)> window_menu)
      : QObject(dialog), dialog_(dialog), window_menu_(std::move(window_menu)) {
    dialog->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
        if (watched == dialog_ && dialog_->windowHandle() != nullptr && !watching_window_) {
          dialog_->windowHandle()->installEventFilter(this);
          watching_window_ = true;
        }
        TakeOverCaption();
        break;
      case QEvent::Expose:
        TakeOverCaption();
        break;
      case QEvent::Resize:
        if (watched == dialog_ && caption_ != nullptr) caption_->resize(dialog_->width(), height_);
        break;
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
      case QEvent::WindowTitleChange:
      case QEvent::WindowIconChange:
        if (caption_ != nullptr) caption_->update();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void TakeOverCaption() {
    QWindow* window = dialog_->windowHandle();
    if (caption_ != nullptr || window == nullptr) return;
    // Elsewhere the title bar is the desktop's, drawn as the flags ask.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    if (window->frameMargins().top() <= 0) return;
    window->setFlags(window->flags() | Qt::FramelessWindowHint);
    caption_ = new CaptionBar(dialog_, window_menu_);
    height_ = caption_->Height();
    if (QLayout* layout = dialog_->layout(); layout != nullptr) {
      QMargins margins = dialog_->contentsMargins();
      margins.setTop(margins.top() + height_);
      dialog_->setContentsMargins(margins);
      layout->activate();
    } else {
      // A template's controls stand where it puts them, below the caption.
      for (QWidget* child : dialog_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != caption_ && !child->isWindow()) child->move(child->pos() + QPoint(0, height_));
      }
      dialog_->setFixedSize(dialog_->width(), dialog_->height() + height_);
    }
    caption_->setGeometry(0, 0, dialog_->width(), height_);
    caption_->show();
  }

  QDialog* dialog_;
  std::function<void(QPoint)> window_menu_;
  CaptionBar* caption_ = nullptr;
  int height_ = 0;
  bool watching_window_ = false;
};

}  // namespace

void KeepCaptionAsTemplated(QDialog* dialog, std::function<void(QPoint)> window_menu) {
  new CaptionKeeper(dialog, std::move(window_menu));
}

}  // namespace fw
