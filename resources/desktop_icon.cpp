#include "resources/desktop_icon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "resources/icon_canvas.h"
#include "resources/spider_figure.h"

namespace vortamis {
namespace {

// Legs level, eyes looking ahead.
constexpr std::int16_t kIconPose = 4;

struct Extent {
  std::int32_t left, top, right, bottom;
};

Extent ExtentOf(const std::array<SpiderShape, kSpiderShapeCount>& shapes) {
  Extent extent{shapes[0].x1, shapes[0].y1, shapes[0].x1, shapes[0].y1};
  for (const SpiderShape& shape : shapes) {
    extent.left = std::min({extent.left, shape.x1, shape.x2});
    extent.right = std::max({extent.right, shape.x1, shape.x2});
    extent.top = std::min({extent.top, shape.y1, shape.y2});
    extent.bottom = std::max({extent.bottom, shape.y1, shape.y2});
  }
  return extent;
}

// The scene's figure mapped onto the icon: positions scaled, and lines and outlines as
// thick as the scene's one pixel comes out at that scale.
class IconPen {
 public:
  IconPen(DirectDrawSurface7& icon, double scale, double left, double top)
      : icon_(icon),
        scale_(scale),
        left_(left),
        top_(top),
        thickness_(std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(scale)))) {}

  std::int32_t X(std::int32_t x) const { return Round(left_ + scale_ * x); }
  std::int32_t Y(std::int32_t y) const { return Round(top_ + scale_ * y); }

  void Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const std::int32_t back = thickness_ / 2;
    for (std::int32_t dy = 0; dy < thickness_; ++dy) {
      for (std::int32_t dx = 0; dx < thickness_; ++dx) {
        icon_.DrawLine(x1 + dx - back, y1 + dy - back, x2 + dx - back, y2 + dy - back);
      }
    }
  }

  void Shape(const SpiderShape& shape) {
    const std::int32_t fore = ColourOf(shape.fore, kSceneColours);
    const std::int32_t fill = ColourOf(shape.fill, kSceneColours);
    std::int32_t x1 = X(shape.x1), y1 = Y(shape.y1), x2 = X(shape.x2), y2 = Y(shape.y2);
    icon_.SetForeColor(fore);
    icon_.SetFillColor(fill);
    if (shape.kind == SpiderShape::Kind::kLine) return Line(x1, y1, x2, y2);
    const auto draw = shape.kind == SpiderShape::Kind::kBox ? &DirectDrawSurface7::DrawBox
                                                            : &DirectDrawSurface7::DrawEllipse;
    const std::int32_t width = std::abs(x2 - x1), height = std::abs(y2 - y1);
    const std::int32_t inset = thickness_ - 1;
    if (width < 4 || height < 4) {
      // Too small for an outline and an inside: the inside's colour alone, so that the
      // eyes still show.
      icon_.SetForeColor(fill);
    } else if (inset > 0 && width > 2 * inset && height > 2 * inset) {
      // The outline's colour all over, then the inside drawn smaller all round.
      icon_.SetFillColor(fore);
      (icon_.*draw)(x1, y1, x2, y2);
      icon_.SetFillColor(fill);
      const std::int32_t step_x = x2 > x1 ? inset : -inset, step_y = y2 > y1 ? inset : -inset;
      x1 += step_x;
      y1 += step_y;
      x2 -= step_x;
      y2 -= step_y;
    }
    (icon_.*draw)(x1, y1, x2, y2);
  }

 private:
  static std::int32_t Round(double value) { return static_cast<std::int32_t>(std::lround(value)); }

  DirectDrawSurface7& icon_;
  double scale_, left_, top_;
  std::int32_t thickness_;
};

}  // namespace

RgbPicture RenderDesktopIcon(std::int32_t size_px) {
  const auto shapes = SpiderShapes(kIconPose);
  const Extent extent = ExtentOf(shapes);
  // The figure is wide and flat: it spans the width but for a margin, and hangs a little
  // below the middle on its thread from the top edge.
  const double margin = size_px / 16.0;
  const double scale = (size_px - 2 * margin) / (extent.right - extent.left);
  const double left = (size_px - scale * (extent.right - extent.left)) / 2 - scale * extent.left;
  const double top = (size_px - scale * (extent.bottom - extent.top)) * 0.6 - scale * extent.top;
  DirectDrawSurface7 icon = BlankIcon(size_px);
  IconPen pen(icon, scale, left, top);
  icon.SetForeColor(kSceneColours.light);
  pen.Line(pen.X(kThreadEndX), 0, pen.X(kThreadEndX), pen.Y(kThreadEndY));
  for (const SpiderShape& shape : shapes) pen.Shape(shape);
  return CollectIcon(icon, {kSceneColours.body, kSceneColours.cross, kSceneColours.light,
                            kSceneColours.dark});
}

}  // namespace vortamis
