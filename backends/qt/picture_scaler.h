#pragma once

#include <QImage>
#include <QRect>

namespace vortamis {

// Keeps the picture scaled to the size it is shown at, nearest pixel by pixel centre, so
// that a repaint copies window pixels one to one and a change rescales only its own area.
class PictureScaler {
 public:
  // The scaled picture; rebuilt whole when the size changes.
  const QImage& Scaled(const QImage& picture, QSize size);
  // Rescales the part of the scaled picture inside `area` (in its own coordinates).
  void Update(const QImage& picture, const QRect& area);

 private:
  QImage scaled_;
};

}  // namespace vortamis
