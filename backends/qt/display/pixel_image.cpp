#include "display/pixel_image.h"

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
    // The other byte is zero in each entry, so ORing adds nothing foreign: 0x1234 becomes
    // low_[0x34] | high_[0x12]. A 565 green has bits in both.
    high_[byte] = ToQRgb(PixelToColor(static_cast<std::uint16_t>(byte << 8), format));
  }
}

}  // namespace vortamis
