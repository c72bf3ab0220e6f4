#pragma once

#include <QPointF>
#include <QRect>
#include <QSize>

namespace vortamis {

// Where a picture lies in a window that shows it scaled with its aspect kept, centred
// between black bars.
class PictureFit {
 public:
  PictureFit(QSize picture_px, QSize window_px);

  QRect Target() const { return target_; }
  // The picture pixel under a window position; positions over the bars go to the nearest
  // edge pixel, as the pointer of a real 640 x 480 mode cannot leave the picture.
  QPointF WindowToPicture(QPointF window_px) const;
  // The window pixels that show `picture_rect`, with a pixel to spare on every side for
  // the rounding of the scaled edges.
  QRect PictureToWindow(const QRect& picture_rect) const;
  // Exactly the window pixels that the scaling takes from `picture_rect`, no more.
  QRect PictureToWindowExactly(const QRect& picture_rect) const;

 private:
  QSize picture_;
  QRect target_;
};

}  // namespace vortamis
