/*
 * Builds the whole box in the constructor, blocks in Run until the dialog is accepted or rejected,
 * and positions it from showEvent.
 */
#include "framework/qt/message_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/qt/own_caption.h"
#include "framework/qt/window.h"

namespace fw {

MessageBox::MessageBox(const QString& caption, const QString& text, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
  setWindowTitle(caption);
  auto* label = new QLabel(text, this);
  label->setObjectName(QStringLiteral("text"));
  // Keeps Qt from guessing at markup: a text holding "<b>" is shown as written.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addSpacing(label->fontMetrics().height() / 2);
  layout->addLayout(buttons);
  // Holds the box at the layout's size hint, so the unwrapped label sets the width and the user
  // cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setWindowModality(Qt::ApplicationModal);
  KeepCaptionAsTemplated(this);
}

void MessageBox::Run() { exec(); }

// Placed once its size is final, as it comes on screen.
void MessageBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Centre(this, parentWidget());
}

}  // namespace fw
