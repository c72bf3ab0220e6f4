#include "backends/qt/picture/pixel_image.h"

#include <cstring>

namespace vortamis {
namespace {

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
  if (clipped.IsEmpty()) return;
  // The image's accessors are calls into the toolkit: made once, not for every row.
  uchar* const bits = to.bits();
  const auto pitch = static_cast<std::ptrdiff_t>(to.bytesPerLine());
  for (std::int32_t y = clipped.Top; y < clipped.Bottom; ++y) {
    const std::uint16_t* source = from.Row(y);
    auto* target = reinterpret_cast<QRgb*>(bits + y * pitch);
    for (std::int32_t x = clipped.Left; x < clipped.Right; ++x) target[x] = (*this)(source[x]);
  }
}

void CopyAs565(const PixelBuffer& from, const RECT& area, std::uint8_t* bits,
               std::ptrdiff_t pitch) {
  const RECT clipped = Intersect(area, from.Bounds());
  if (clipped.IsEmpty()) return;
  const auto width = static_cast<std::size_t>(clipped.Right - clipped.Left);
  for (std::int32_t y = clipped.Top; y < clipped.Bottom; ++y) {
    const std::uint16_t* source = from.Row(y) + clipped.Left;
    auto* target = reinterpret_cast<std::uint16_t*>(bits + y * pitch) + clipped.Left;
    if (from.format == kRgb565) {
      std::memcpy(target, source, width * 2);
      continue;
    }
    for (std::size_t x = 0; x < width; ++x) {
      target[x] = ColorToPixel(PixelToColor(source[x], from.format), kRgb565);
    }
  }
}

}  // namespace vortamis
