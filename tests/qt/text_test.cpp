/*
 * Draws text into a 16-bit pixel buffer in memory and compares it, pixel by pixel, with a copy
 * taken before the drawing. The rectangle that the engine returns is checked too: changed pixels
 * must lie inside it, and it must not reach past the surface.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backends/qt/display/qt_text.h"

namespace vortamis {
namespace {

constexpr std::int32_t kWidth = 160;
constexpr std::int32_t kHeight = 48;

// The buffer points into the pixels vector, so a copied Canvas would still draw into the original.
// The largest pattern value is 7679 * 7 = 53753, which fits 16 bits, so no two pixels start alike.
struct Canvas {
  explicit Canvas(PixelFormat format) : pixels(kWidth * kHeight) {
    // A pattern behind the text, so a painted background would show.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint16_t>(i * 7);
    before = pixels;
    buffer = PixelBuffer{reinterpret_cast<std::uint8_t*>(pixels.data()), kWidth, kHeight,
                         kWidth * 2, format};
  }
  std::vector<std::uint16_t> pixels;
  std::vector<std::uint16_t> before;
  PixelBuffer buffer;
};

bool Inside(const RECT& rect, int x, int y) {
  return x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
}

// Text is drawn in the fore colour, converted with the surface's masks, on a transparent
// background, from its top-left corner down within one 20-pixel row.
TEST(QtTextEngine, DrawsTheForeColourOnATransparentBackground) {
  struct Case {
    PixelFormat format;
    std::int32_t color;
  };
  const Case cases[] = {
      {kRgb565, 255 + 256 * 255 + 65536 * 255}, {kRgb565, 255 + 256 * 255},  // white, yellow
      {kRgb565, 0x00C08040},                    {kRgb555, 255 + 256 * 255 + 65536 * 255},
      {kRgb555, 0x00C08040},                    {kRgb555, 0x000000FF},
  };
  const QtTextEngine engine;
  for (const Case& c : cases) {
    Canvas canvas(c.format);
    const std::int32_t x = 10;
    const std::int32_t y = 12;
    const RECT changed = engine.DrawText(canvas.buffer, x, y, "Loading Screen Saver...", c.color);
    const std::uint16_t fore = ColorToPixel(c.color, c.format);
    int painted = 0;
    int stray = 0;
    for (int py = 0; py < kHeight; ++py) {
      for (int px = 0; px < kWidth; ++px) {
        const std::size_t i = static_cast<std::size_t>(py) * kWidth + px;
        // An unchanged pixel is background. A changed one must be exactly the fore colour, so a
        // blended glyph edge counts as stray, as does anything outside rows 12 to 31.
        if (canvas.pixels[i] == canvas.before[i]) continue;
        const bool in_line = px >= x && py >= y && py < y + QtTextEngine::kRowHeightPx;
        if (canvas.pixels[i] == fore && Inside(changed, px, py) && in_line) {
          ++painted;
        } else {
          ++stray;
        }
      }
    }
    // Without this minimum, an engine that draws nothing would pass the stray check.
    EXPECT_GT(painted, 60) << c.color;
    EXPECT_EQ(stray, 0) << c.color;
  }
}

TEST(QtTextEngine, ChangedAreaIsClippedToTheSurface) {
  const QtTextEngine engine;
  Canvas canvas(kRgb565);
  // From (140, 40) only 20 columns and 8 rows remain, so the result must end at 160 and 48.
  const RECT changed = engine.DrawText(canvas.buffer, kWidth - 20, kHeight - 8, "12:34:56", 0xFFFF);
  EXPECT_GE(changed.Left, kWidth - 21);
  EXPECT_EQ(changed.Right, kWidth);
  EXPECT_EQ(changed.Bottom, kHeight);
  // A start at column 165 is wholly off the surface and gives the empty rectangle.
  EXPECT_EQ(engine.DrawText(canvas.buffer, kWidth + 5, 0, "x", 0xFFFF), RECT{});
}

}  // namespace
}  // namespace vortamis
