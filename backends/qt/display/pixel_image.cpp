#include "display/pixel_image.h"

#include <algorithm>

namespace vortamis {
namespace {

// Runs of differing pixels at most this far apart are one: a request costs more than a
// few pixels.
constexpr int kRunGap_px = 8;

// Adds the run to a strip that ended on the row above when the strip's box then holds at
// most two gaps' worth of unchanged pixels more than the two apart, or starts a strip of
// its own. `open` holds the indices of the strips that may still grow.
void AddRun(std::vector<QRect>& strips, std::vector<std::size_t>& open,
            std::vector<std::size_t>& next_open, const QRect& run) {
  for (const std::size_t i : open) {
    QRect& strip = strips[i];
    if (strip.bottom() + 1 != run.top()) continue;
    const QRect both = strip.united(run);
    const qint64 apart = qint64{strip.width()} * strip.height() + run.width();
    if (qint64{both.width()} * both.height() > apart + 2 * kRunGap_px) continue;
    strip = both;
    next_open.push_back(i);
    return;
  }
  strips.push_back(run);
  next_open.push_back(strips.size() - 1);
}

QRgb ToQRgb(std::int32_t color) {
  const auto c = static_cast<std::uint32_t>(color);
  return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
              static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace

Rgb32Converter::Rgb32Converter(PixelFormat format) : format_(format) {
  for (std::uint16_t byte = 0; byte < 256; ++byte) {
    low_[byte] = ToQRgb(PixelToColor(byte, format));
    high_[byte] = ToQRgb(PixelToColor(static_cast<std::uint16_t>(byte << 8), format));
  }
}

void Rgb32Converter::Copy(const PixelBuffer& from, QImage& to, const RECT& area) const {
  const RECT clipped =
      Intersect(Intersect(area, from.Bounds()), RECT{0, 0, to.width(), to.height()});
  for (std::int32_t y = clipped.Top; y < clipped.Bottom; ++y) {
    const std::uint16_t* source = from.Row(y);
    auto* target = reinterpret_cast<QRgb*>(to.scanLine(y));
    for (std::int32_t x = clipped.Left; x < clipped.Right; ++x) target[x] = (*this)(source[x]);
  }
}

std::vector<QRect> Rgb32Converter::CopyChanged(const PixelBuffer& from, QImage& to,
                                               const RECT& area) const {
  const RECT clipped =
      Intersect(Intersect(area, from.Bounds()), RECT{0, 0, to.width(), to.height()});
  std::vector<QRect> strips;
  std::vector<std::size_t> open;
  std::vector<std::size_t> next_open;
  for (std::int32_t y = clipped.Top; y < clipped.Bottom; ++y) {
    const std::uint16_t* source = from.Row(y);
    auto* target = reinterpret_cast<QRgb*>(to.scanLine(y));
    next_open.clear();
    int run_left = -1;
    int run_right = -1;  // one past the run's last differing pixel
    for (std::int32_t x = clipped.Left; x < clipped.Right; ++x) {
      const QRgb pixel = (*this)(source[x]);
      if (pixel == target[x]) continue;
      target[x] = pixel;
      if (run_left >= 0 && x - run_right >= kRunGap_px) {
        AddRun(strips, open, next_open, QRect(run_left, y, run_right - run_left, 1));
        run_left = -1;
      }
      if (run_left < 0) run_left = x;
      run_right = x + 1;
    }
    if (run_left >= 0) AddRun(strips, open, next_open, QRect(run_left, y, run_right - run_left, 1));
    open.swap(next_open);
  }
  return strips;
}

}  // namespace vortamis
