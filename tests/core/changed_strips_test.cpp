/*
 * Checks that CopyDifferingPixels brings the shown frame level with the next one and reports the
 * changes tightly. Each case paints two frames, runs the copy over the whole 640 x 480 area, then
 * compares the pixels and tests every changed one against the strips and the returned box. Upper
 * limits on strip area and an exact strip count keep a single full-frame strip from passing.
 */
#include "platform/directx/software/changed_strips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vortamis {
namespace {

// A 640 x 480 frame of 16-bit pixels, black with white boxes.
struct Frame {
  std::vector<std::uint16_t> pixels = std::vector<std::uint16_t>(640 * 480, 0);
  PixelBuffer Buffer() {
    return PixelBuffer{reinterpret_cast<std::uint8_t*>(pixels.data()), 640, 480, 1280, kRgb565};
  }
  // Starts from black each time, so a frame holds just the boxes given; right and bottom edges are
  // exclusive.
  void Paint(std::initializer_list<RECT> boxes) {
    std::fill(pixels.begin(), pixels.end(), 0);
    for (const RECT& box : boxes) {
      for (std::int32_t y = box.Top; y < box.Bottom; ++y) {
        std::fill_n(pixels.begin() + y * 640 + box.Left, box.Right - box.Left, 0xFFFF);
      }
    }
  }
};

TEST(CopyDifferingPixels, StripsHoldEveryChangedPixelAndLittleElse) {
  struct Change {
    const char* what;
    std::initializer_list<RECT> before;
    std::initializer_list<RECT> after;
    int most_strip_px;
    std::size_t strips;
  };
  // The limits follow from the boxes: a 40 x 20 box moved right changes two columns of 20 pixels,
  // 40 in all, while the 4-wide box becomes one strip 5 wide and 10 high, 50.
  const Change cases[] = {
      {"nothing", {{10, 10, 50, 30}}, {{10, 10, 50, 30}}, 0, 0},
      {"a box moved a pixel right: its two edges", {{10, 10, 50, 30}}, {{11, 10, 51, 30}}, 40, 2},
      {"a box moved a pixel down: its top and bottom rows", {{10, 10, 50, 30}},
       {{10, 11, 50, 31}}, 80, 2},
      {"a narrow box moved: its edges closer than the gap are one strip", {{10, 10, 14, 20}},
       {{11, 10, 15, 20}}, 50, 1},
      {"a box gone", {{100, 200, 140, 230}}, {}, 40 * 30, 1},
      {"odd edges off the four-pixel words", {{3, 5, 7, 6}}, {{634, 5, 639, 6}}, 10, 2},
      {"two boxes with a gap row between them", {}, {{20, 20, 30, 21}, {20, 22, 30, 23}}, 20, 2},
  };
  for (const Change& c : cases) {
    Frame shown;
    Frame next;
    shown.Paint(c.before);
    next.Paint(c.after);
    // The copy overwrites shown, so the old pixels must be saved for the search below.
    const Frame before = shown;
    ChangedStrips strips;
    const RECT box =
        CopyDifferingPixels(shown.Buffer(), next.Buffer(), RECT{0, 0, 640, 480}, &strips);
    const std::vector<RECT>& found = strips.Strips();

    EXPECT_EQ(shown.pixels, next.pixels) << c.what;
    int strip_px = 0;
    for (const RECT& strip : found) {
      strip_px += (strip.Right - strip.Left) * (strip.Bottom - strip.Top);
    }
    int missed = 0;
    int outside_box = 0;
    for (std::int32_t y = 0; y < 480; ++y) {
      for (std::int32_t x = 0; x < 640; ++x) {
        if (before.pixels[y * 640 + x] == next.pixels[y * 640 + x]) continue;
        const auto holds = [&](const RECT& r) {
          return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
        };
        if (std::none_of(found.begin(), found.end(), holds)) ++missed;
        if (!holds(box)) ++outside_box;
      }
    }
    EXPECT_EQ(missed, 0) << c.what;
    EXPECT_EQ(outside_box, 0) << c.what;
    EXPECT_LE(strip_px, c.most_strip_px) << c.what;
    EXPECT_EQ(found.size(), c.strips) << c.what;
  }
}

}  // namespace
}  // namespace vortamis
