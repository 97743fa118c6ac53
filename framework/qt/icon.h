// Inside the framework: an icon loaded from the module's resources.
#pragma once

#include <QPixmap>

namespace fw {

class Icon {
 public:
  explicit Icon(QPixmap pixmap) : pixmap_(std::move(pixmap)) {}
  const QPixmap& pixmap() const { return pixmap_; }

 private:
  QPixmap pixmap_;
};

// Icon group `id` of the module's resources, or an empty pixmap.
QPixmap LoadIconPixmap(unsigned id);

}  // namespace fw
