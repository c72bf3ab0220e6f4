#include "backends/qt/picture/picture_fit.h"

#include <algorithm>
#include <cmath>

namespace vortamis {

PictureFit::PictureFit(QSize picture_px, QSize window_px) : picture_(picture_px) {
  if (picture_.isEmpty() || window_px.isEmpty()) return;
  const qint64 pw = picture_.width();
  const qint64 ph = picture_.height();
  const qint64 ww = window_px.width();
  const qint64 wh = window_px.height();
  // The window is wider than the picture: bars left and right; otherwise above and below.
  const bool wider = ww * ph >= wh * pw;
  const qint64 width = wider ? pw * wh / ph : ww;
  const qint64 height = wider ? wh : ph * ww / pw;
  target_ = QRect(static_cast<int>((ww - width) / 2), static_cast<int>((wh - height) / 2),
                  static_cast<int>(width), static_cast<int>(height));
}

QPointF PictureFit::WindowToPicture(QPointF window_px) const {
  if (target_.isEmpty()) return {0, 0};
  // The centre of the window pixel, as the nearest-neighbour scaling samples it.
  const double cx = std::floor(window_px.x()) + 0.5 - target_.x();
  const double cy = std::floor(window_px.y()) + 0.5 - target_.y();
  const double x = std::floor(cx * picture_.width() / target_.width());
  const double y = std::floor(cy * picture_.height() / target_.height());
  return {std::clamp(x, 0.0, picture_.width() - 1.0), std::clamp(y, 0.0, picture_.height() - 1.0)};
}

QRect PictureFit::PictureToWindow(const QRect& picture_rect) const {
  if (target_.isEmpty() || picture_rect.isEmpty()) return {};
  const auto scale = [](qint64 value, qint64 to, qint64 from, bool up) {
    return static_cast<int>(up ? (value * to + from - 1) / from : value * to / from);
  };
  const int left = target_.x() + scale(picture_rect.left(), target_.width(), picture_.width(), false);
  const int top = target_.y() + scale(picture_rect.top(), target_.height(), picture_.height(), false);
  const int right = target_.x() + scale(picture_rect.x() + picture_rect.width(), target_.width(),
                                        picture_.width(), true);
  const int bottom = target_.y() + scale(picture_rect.y() + picture_rect.height(),
                                         target_.height(), picture_.height(), true);
  return QRect(QPoint(left - 1, top - 1), QPoint(right, bottom)).intersected(target_);
}

QRect PictureFit::PictureToWindowExactly(const QRect& picture_rect) const {
  if (target_.isEmpty() || picture_rect.isEmpty()) return {};
  // Window pixel i shows picture pixel (2i + 1) * picture / (2 * target), as the scaler
  // samples at pixel centres; the first i that reaches picture pixel `a`:
  const auto first = [](qint64 a, qint64 target, qint64 picture) {
    const qint64 n = 2 * a * target - picture;
    return static_cast<int>(n <= 0 ? 0 : (n + 2 * picture - 1) / (2 * picture));
  };
  const qint64 pw = picture_.width();
  const qint64 ph = picture_.height();
  const int left = first(picture_rect.left(), target_.width(), pw);
  const int right = first(picture_rect.x() + qint64{picture_rect.width()}, target_.width(), pw);
  const int top = first(picture_rect.top(), target_.height(), ph);
  const int bottom = first(picture_rect.y() + qint64{picture_rect.height()}, target_.height(), ph);
  return QRect(target_.x() + left, target_.y() + top, right - left, bottom - top)
      .intersected(target_);
}

}  // namespace vortamis
