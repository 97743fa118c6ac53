// Inside the framework: a message box as Windows draws one with MB_OK and
// no icon. Each line of the text is a line on screen, however long (Qt's
// own box re-wraps lines past about 500 pixels); the box is as wide as its
// longest line needs, within the screen, and centred on the screen when
// its owner is not on it, else over the owner.
#pragma once

#include <QDialog>
#include <QString>

namespace fw {

class MessageBox : public QDialog {
 public:
  MessageBox(const QString& caption, const QString& text, QWidget* owner);

  // Shows the box modally; returns when OK, Enter, Esc or the close box
  // ends it.
  void Run();

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace fw
