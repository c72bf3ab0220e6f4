#pragma once

#include <QImage>
#include <QRect>
#include <cstddef>
#include <vector>

#include "backends/qt/picture/pixel_image.h"

namespace vortamis {

// Scales the picture to the size it is shown at, nearest pixel by pixel centre, straight
// into the image being painted: a repaint of a small part costs only that part, and no
// scaled copy of the whole window has to be kept. The picture is 32-bit RGB, or 16-bit
// (Format_RGB16, 565), which is turned into 32-bit as it is scaled.
class PictureScaler {
 public:
  // Writes `area` (in the coordinates of the picture scaled to `size`) into `target`, a
  // 32-bit image, with its top-left corner at `to`. Both must lie inside their images.
  void ScaleInto(const QImage& picture, QSize size, const QRect& area, QImage& target,
                 QPoint to);
  // The same into bare rows: `area`'s top-left pixel goes to `target`, whose rows lie
  // `pitch_bytes` apart; the picture is read by its bits alone.
  void ScaleInto(const QImage& picture, QSize size, const QRect& area, QRgb* target,
                 std::ptrdiff_t pitch_bytes);

 private:
  void PrepareColumns(QSize picture_size, QSize size);

  QSize picture_size_;
  QSize size_;
  std::vector<int> columns_;  // the picture's column for each scaled column
  Rgb32Converter rgb565_{kRgb565};
};

}  // namespace vortamis
