// Inside the framework: the Qt window of a dialog, built from its template.
#pragma once

#include <QDialog>
#include <memory>

#include "framework/qt/dialog_template.h"
#include "framework/qt/window.h"

namespace fw {

// The dialog's own widget: turns Qt's events into the dialog's messages.
class DialogWidget : public QDialog {
 public:
  explicit DialogWidget(QWidget* parent);
  void set_window(Window* window) { window_ = window; }
  void set_default_button(int id) { default_button_ = id; }
  void ShowSystemMenu(const QPoint& global_position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void reject() override;

 private:
  Window* window_ = nullptr;
  int default_button_ = 0;
};

// Dialog units to pixels, from the dialog font's average character width
// and height, as Windows derives them.
struct DialogUnits {
  int base_x;
  int base_y;
  int X(int units) const { return (units * base_x * 2 + 4) / 8; }
  int Y(int units) const { return (units * base_y * 2 + 8) / 16; }
};

std::unique_ptr<Window> CreateDialogWindow(const DialogTemplate& dialog, CWnd* owner,
                                           QWidget* parent);

}  // namespace fw
