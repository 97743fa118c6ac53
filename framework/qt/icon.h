// Inside the framework: an icon loaded from the module's resources.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace fw {

// An icon's classic size in device-independent pixels (SM_CXICON).
inline constexpr int kIconSize = 32;

class Icon {
 public:
  explicit Icon(QIcon icon) : icon_(std::move(icon)) {}
  const QIcon& icon() const { return icon_; }
  // At the classic size, from the image that suits `device_pixel_ratio`.
  QPixmap pixmap(qreal device_pixel_ratio) const {
    return icon_.pixmap(QSize(kIconSize, kIconSize), device_pixel_ratio);
  }

 private:
  QIcon icon_;
};

// Icon group `id` of the module's resources, every image of it, so each
// size and screen scale picks its own; null when there is none.
QIcon LoadIcon(unsigned id);

}  // namespace fw
