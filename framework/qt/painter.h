// Inside the framework: the device context behind CPaintDC.
#pragma once

#include <QPainter>
#include <QWidget>

namespace fw {

class Painter {
 public:
  explicit Painter(QWidget* widget) : painter_(widget) {}
  QPainter& painter() { return painter_; }
  void FillBackground(QWidget* widget) {
    painter_.fillRect(widget->rect(), widget->palette().window());
  }

 private:
  QPainter painter_;
};

}  // namespace fw
