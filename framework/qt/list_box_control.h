// Inside the framework: the widget behind a list box.
#pragma once

#include <QListWidget>

namespace fw {

// Set on a list whose current row was chosen while it was not drawn: the
// row is scrolled into view once drawing resumes.
inline constexpr char kScrollToCurrentProperty[] = "fw.scroll_to_current";

// A row wider than the list stays cut at its right edge, as on Windows;
// hovering over it shows the whole row, wrapped to fit the screen. Measured
// only on hover, so filling the list costs no text measuring. A focused
// list with no rows still shows the focus, as Windows draws it.
class ListBoxControl : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// `text` broken into lines no wider than `width` for `metrics`, after a
// folder separator or a blank where one is near, anywhere else if not.
QString WrapToWidth(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace fw
