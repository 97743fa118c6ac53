#include "framework/qt/list_box_control.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextDocument>
#include <QToolTip>
#include <QWindow>

namespace fw {

QString WrapToWidth(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList lines;
  QString line;
  int last_break = -1;  // in `line`: just after its last separator or blank
  for (const QChar c : text) {
    line += c;
    if (metrics.horizontalAdvance(line) > width && line.size() > 1) {
      const int cut = last_break > 0 ? last_break : static_cast<int>(line.size()) - 1;
      lines << line.left(cut);
      line = line.mid(cut);
      last_break = -1;
    }
    if (c == '/' || c == '\\' || c == ' ') last_break = static_cast<int>(line.size());
  }
  lines << line;
  return lines.join('\n');
}

bool ListBoxControl::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QListWidget::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QListWidgetItem* row = itemAt(help->pos());
  // The item delegate keeps this margin on either side of a row's text.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  const int needed = row != nullptr ? fontMetrics().horizontalAdvance(row->text()) : 0;
  if (row == nullptr || needed <= viewport()->width() - 2 * margin) {
    QToolTip::hideText();
    return true;
  }
  // A long unbroken name would run off the screen in one line.
  const QScreen* screen = this->screen();
  const int room = screen != nullptr ? screen->availableGeometry().width() * 3 / 4 : 600;
  QString text = WrapToWidth(row->text(), QFontMetrics(QToolTip::font()), room);
  if (Qt::mightBeRichText(text)) text = Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
  QToolTip::showText(help->globalPos(), text, viewport());
  // A wrapped tip may lie over another control ("Go do it!"): it only
  // shows, and a click on it belongs to the control beneath.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->inherits("QTipLabel") && top->isVisible() && top->windowHandle() != nullptr)
      top->windowHandle()->setFlag(Qt::WindowTransparentForInput, true);
  }
  return true;
}

void ListBoxControl::paintEvent(QPaintEvent* event) {
  QListWidget::paintEvent(event);
  if (count() != 0 || !hasFocus()) return;
  // Where the first row would stand, as the Windows list box marks it.
  QPainter painter(viewport());
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
  option.rect = QRect(0, 0, viewport()->width(), fontMetrics().height() + 2);
  option.backgroundColor = palette().color(QPalette::Base);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void ListBoxControl::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  if (count() == 0) viewport()->update();
}

void ListBoxControl::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  if (count() == 0) viewport()->update();
}

}  // namespace fw
