#include "platform/directx/raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace vortamis {
namespace {

struct Box {
  std::int32_t left, top, right, bottom;  // right and bottom exclusive
};

Box Normalise(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return Box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

RECT Clip(const PixelBuffer& target, const Box& box) {
  return Intersect(RECT{box.left, box.top, box.right, box.bottom}, target.Bounds());
}

void Plot(const PixelBuffer& target, std::int32_t x, std::int32_t y, std::uint16_t pixel) {
  if (x < 0 || y < 0 || x >= target.width || y >= target.height) return;
  target.Row(y)[x] = pixel;
}

// Membership in the ellipse inscribed in `box`, in doubled coordinates so that the
// test stays in exact integer arithmetic on every compiler.
class EllipseShape {
 public:
  explicit EllipseShape(const Box& box)
      : box_(box),
        w_(static_cast<std::int64_t>(box.right) - box.left),
        h_(static_cast<std::int64_t>(box.bottom) - box.top) {}

  bool Contains(std::int32_t x, std::int32_t y) const {
    if (x < box_.left || x >= box_.right || y < box_.top || y >= box_.bottom) return false;
    const std::int64_t dx = 2 * static_cast<std::int64_t>(x) + 1 - box_.left - box_.right;
    const std::int64_t dy = 2 * static_cast<std::int64_t>(y) + 1 - box_.top - box_.bottom;
    return dx * dx * h_ * h_ + dy * dy * w_ * w_ <= w_ * w_ * h_ * h_;
  }

  // The pixels of row y inside the ellipse, [left, right): contiguous and mirrored about the
  // centre, so the first of them is found by halving; right <= left when there are none.
  struct Span {
    std::int32_t left, right;
  };
  Span RowSpan(std::int32_t y) const {
    constexpr Span kNone{std::numeric_limits<std::int32_t>::max(),
                         std::numeric_limits<std::int32_t>::min()};
    const std::int32_t middle =
        static_cast<std::int32_t>((static_cast<std::int64_t>(box_.left) + box_.right - 1) / 2);
    if (!Contains(middle, y)) return kNone;
    std::int32_t outside = box_.left - 1;  // the last x known outside
    std::int32_t inside = middle;          // the first x known inside
    while (inside - outside > 1) {
      const std::int32_t x = outside + (inside - outside) / 2;
      (Contains(x, y) ? inside : outside) = x;
    }
    return Span{inside, static_cast<std::int32_t>(
                            static_cast<std::int64_t>(box_.left) + box_.right - inside)};
  }

 private:
  Box box_;
  std::int64_t w_, h_;
};

}  // namespace

RECT RasterLine(const PixelBuffer& target, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                std::int32_t y2, std::uint16_t pixel) {
  const std::int32_t dx = std::abs(x2 - x1);
  const std::int32_t dy = std::abs(y2 - y1);
  const std::int32_t sx = x2 >= x1 ? 1 : -1;
  const std::int32_t sy = y2 >= y1 ? 1 : -1;
  std::int32_t x = x1;
  std::int32_t y = y1;
  if (dx >= dy) {
    std::int32_t error = dx / 2;
    for (std::int32_t i = 0; i < dx; ++i) {
      Plot(target, x, y, pixel);
      x += sx;
      error -= dy;
      if (error < 0) {
        y += sy;
        error += dx;
      }
    }
  } else {
    std::int32_t error = dy / 2;
    for (std::int32_t i = 0; i < dy; ++i) {
      Plot(target, x, y, pixel);
      y += sy;
      error -= dx;
      if (error < 0) {
        x += sx;
        error += dy;
      }
    }
  }
  if (dx == 0 && dy == 0) return RECT{};
  // The box of both end points holds every pixel drawn.
  return Clip(target, Box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1,
                          std::max(y1, y2) + 1});
}

RECT RasterBox(const PixelBuffer& target, std::int32_t x1, std::int32_t y1, std::int32_t x2,
               std::int32_t y2, std::uint16_t outline, std::uint16_t fill, BoxRows& rows) {
  const Box box = Normalise(x1, y1, x2, y2);
  const RECT visible = Clip(target, box);
  if (visible.IsEmpty()) return visible;
  const auto width = static_cast<std::size_t>(visible.Right - visible.Left);
  // A frame loop erases with boxes that mostly cover what is already so: only the pixels
  // that differ count as changed.
  rows.edge.assign(width, outline);
  rows.inner.assign(width, fill);
  if (box.left == visible.Left) rows.inner.front() = outline;
  if (box.right == visible.Right) rows.inner.back() = outline;
  RECT changed{};
  for (std::int32_t y = visible.Top; y < visible.Bottom; ++y) {
    const bool edge_row = y == box.top || y == box.bottom - 1;
    const std::uint16_t* pixels = (edge_row ? rows.edge : rows.inner).data();
    std::uint16_t* row = target.Row(y) + visible.Left;
    const RowSpan differed = DifferingSpan(row, pixels, static_cast<std::int32_t>(width));
    if (differed.left == differed.right) continue;
    std::memcpy(row + differed.left, pixels + differed.left,
                static_cast<std::size_t>(differed.right - differed.left) * 2);
    changed = Union(changed, RECT{visible.Left + differed.left, y,
                                  visible.Left + differed.right, y + 1});
  }
  return changed;
}

RECT RasterEllipse(const PixelBuffer& target, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2, std::uint16_t outline, std::uint16_t fill) {
  const Box box = Normalise(x1, y1, x2, y2);
  const RECT visible = Clip(target, box);
  const EllipseShape shape(box);
  // Each row's span is found once and serves the rows above and below it too.
  auto above = shape.RowSpan(visible.Top - 1);
  auto here = shape.RowSpan(visible.Top);
  for (std::int32_t y = visible.Top; y < visible.Bottom; ++y) {
    const auto below = shape.RowSpan(y + 1);
    if (here.left < here.right) {
      // A pixel inside is on the rim where a neighbour in its row or column is outside.
      const std::int32_t inner_left = std::max({here.left + 1, above.left, below.left});
      const std::int32_t inner_right = std::min({here.right - 1, above.right, below.right});
      std::uint16_t* row = target.Row(y);
      auto paint = [&](std::int32_t from, std::int32_t to, std::uint16_t pixel) {
        from = std::max(from, visible.Left);
        to = std::min(to, visible.Right);
        if (from < to) std::fill(row + from, row + to, pixel);
      };
      paint(here.left, here.right, outline);
      paint(inner_left, inner_right, fill);
    }
    above = here;
    here = below;
  }
  return visible;
}

RECT RasterCopy(const PixelBuffer& target, std::int32_t x, std::int32_t y,
                const PixelBuffer& source, const RECT& source_rect) {
  const RECT from = Intersect(source_rect, source.Bounds());
  if (from.IsEmpty()) return RECT{};
  // Where the source rectangle was cut on its top or left, the destination shifts too.
  const std::int32_t to_x = x + (from.Left - source_rect.Left);
  const std::int32_t to_y = y + (from.Top - source_rect.Top);
  const RECT to = Intersect(
      RECT{to_x, to_y, to_x + (from.Right - from.Left), to_y + (from.Bottom - from.Top)},
      target.Bounds());
  if (to.IsEmpty()) return RECT{};
  const std::int32_t src_x = from.Left + (to.Left - to_x);
  const std::int32_t src_y = from.Top + (to.Top - to_y);
  const std::size_t bytes = static_cast<std::size_t>(to.Right - to.Left) * 2;
  for (std::int32_t row = 0; row < to.Bottom - to.Top; ++row) {
    std::memmove(target.Row(to.Top + row) + to.Left, source.Row(src_y + row) + src_x, bytes);
  }
  return to;
}

}  // namespace vortamis
