/*
 * Checks the conversion between 24 bit colours, with red in the low byte, and 16 bit pixels in the
 * 565 and 555 layouts. Each channel is tried alone with all 256 values and then converted back
 * together with the others.
 */
#include "platform/directx/pixels.h"

#include <gtest/gtest.h>

namespace vortamis {
namespace {

TEST(ColorToPixel, EveryChannelValueKeepsItsTopBitsInItsMask) {
  for (const PixelFormat format : {kRgb565, kRgb555}) {
    const int green_bits = format == kRgb565 ? 6 : 5;
    for (int value = 0; value < 256; ++value) {
      const std::uint16_t red = ColorToPixel(value, format);
      const std::uint16_t green = ColorToPixel(value << 8, format);
      const std::uint16_t blue = ColorToPixel(value << 16, format);
      // For 200 in 565, red is 25 << 11 and green is 50 << 5, since green keeps six bits there and
      // red five.
      EXPECT_EQ(red, ((value >> 3) << (format == kRgb565 ? 11 : 10))) << value;
      EXPECT_EQ(green, ((value >> (8 - green_bits)) << 5)) << value;
      EXPECT_EQ(blue, value >> 3) << value;
      EXPECT_EQ(red & ~format.red_mask, 0);
      EXPECT_EQ(green & ~format.green_mask, 0);
      // Converting back loses at most the dropped low bits.
      const std::int32_t back = PixelToColor(static_cast<std::uint16_t>(red | green | blue), format);
      EXPECT_LE(std::abs((back & 0xFF) - value), 7) << value;
      EXPECT_LE(std::abs(((back >> 8) & 0xFF) - value), 7) << value;
    }
    // White must return as full 255 per channel; merely shifting five bits back up would stop at
    // 248.
    EXPECT_EQ(PixelToColor(ColorToPixel(0xFFFFFF, format), format), 0xFFFFFF);
    EXPECT_EQ(PixelToColor(ColorToPixel(0, format), format), 0);
  }
}

TEST(ColorToPixel, TheSceneColoursIn565) {
  EXPECT_EQ(ColorToPixel(255 + 256 * 255 + 65536 * 255, kRgb565), 0xFFFF);
  EXPECT_EQ(ColorToPixel(255 + 256 * 255, kRgb565), 0xFFE0);         // yellow
  EXPECT_EQ(ColorToPixel(160 + 256 * 72, kRgb565), (20 << 11) | (18 << 5));  // brown
  EXPECT_EQ(ColorToPixel(0x00FF00, kRgb555), 0x03E0);
}

}  // namespace
}  // namespace vortamis
