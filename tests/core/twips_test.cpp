#include "platform/twips.h"

#include <gtest/gtest.h>

#include <string>

namespace vortamis {
namespace {

TEST(TwipsToPixels, GoesToTheNearestPixelAHalfAwayFromZero) {
  const struct {
    std::int32_t twips;
    std::int32_t twips_per_pixel;
    int pixels;
  } cases[] = {
      {2580, 15, 172},  // on the grid
      {2350, 15, 157},  // 156.67: a control's top off the grid
      {2347, 15, 156},  // 156.47
      {7, 15, 0},       {8, 15, 1},
      {255, 10, 26},    // 25.5 at 144 dots per inch
      {245, 10, 25},    // 24.5
      {-8, 15, -1},     {-7, 15, 0},  {-25, 10, -3},
      {2350, 0, 157},   // no density told: 96 dots per inch
      {2350, -1, 157},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.twips) + " twips at " + std::to_string(c.twips_per_pixel));
    EXPECT_EQ(TwipsToPixels(c.twips, c.twips_per_pixel), c.pixels);
  }
}

// The preview and the full-screen run size windows as pixels times twips per pixel.
TEST(TwipsToPixels, PixelsTimesTwipsPerPixelComeBackExactly) {
  for (std::int32_t twips_per_pixel : {1, 8, 10, 12, 13, 15, 20}) {
    for (std::int32_t pixels = -40; pixels <= 4000; ++pixels) {
      ASSERT_EQ(TwipsToPixels(pixels * twips_per_pixel, twips_per_pixel), pixels)
          << pixels << " px at " << twips_per_pixel;
    }
  }
}

}  // namespace
}  // namespace vortamis
