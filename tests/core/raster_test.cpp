/*
 * Draws lines, boxes, ellipses and copies into small in-memory canvases and compares the result as
 * rows of characters. The outline and fill pixels are the character codes 'o' and 'i', so a
 * picture in a table is literally the pixel data. Alongside the pixels, many cases check the
 * returned rectangle, which tells the caller what area changed. Right and bottom edges are
 * exclusive in boxes, ellipses and rectangles alike, and clipping must cut a shape without
 * altering the part that stays visible.
 */
#include "platform/directx/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace vortamis {
namespace {

constexpr std::uint16_t kOut = 'o';
constexpr std::uint16_t kIn = 'i';

// A small buffer shown as text: '.' is untouched, other pixels show their value.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), pixels_(width * height, '.') {}

  // A view on the canvas's own pixels, not a copy: drawing through it shows up in Rows(), and it
  // must not outlive the canvas. The pitch is in bytes, two per pixel.
  PixelBuffer Buffer() {
    return PixelBuffer{reinterpret_cast<std::uint8_t*>(pixels_.data()), width_, height_,
                       width_ * 2, kRgb565};
  }

  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int y = 0; y < height_; ++y) {
      std::string row;
      for (int x = 0; x < width_; ++x) row += static_cast<char>(pixels_[y * width_ + x]);
      rows.push_back(row);
    }
    return rows;
  }

 private:
  int width_, height_;
  std::vector<std::uint16_t> pixels_;
};

using Rows = std::vector<std::string>;

// The reported rectangle spans both end points, clipped to the canvas, although the end pixel
// itself is not drawn. From 3,2 to 0,2 the pixels 3, 2 and 1 are painted, yet the rectangle starts
// at column 0. A line of no length paints nothing and reports an empty rectangle.
TEST(RasterLine, LeavesTheEndPointOutAndClips) {
  const struct {
    int x1, y1, x2, y2;
    Rows expected;
    RECT changed;
  } cases[] = {
      {0, 0, 0, 0, {"....", "....", "...."}, {}},
      {0, 0, 4, 0, {"oooo", "....", "...."}, {0, 0, 4, 1}},  // clipped at the right
      {3, 2, 0, 2, {"....", "....", ".ooo"}, {0, 2, 4, 3}},
      {0, 0, 3, 3, {"o...", ".o..", "..o."}, {0, 0, 4, 3}},
      {0, 2, 2, 0, {"....", ".o..", "o..."}, {0, 0, 3, 3}},
      {1, 0, 2, 3, {".o..", ".o..", "..o."}, {1, 0, 3, 3}},
      {-5, 1, 9, 1, {"....", "oooo", "...."}, {0, 1, 4, 2}},
      {-3, -3, -1, -1, {"....", "....", "...."}, {}},
  };
  for (const auto& c : cases) {
    Canvas canvas(4, 3);
    const RECT changed = RasterLine(canvas.Buffer(), c.x1, c.y1, c.x2, c.y2, kOut);
    EXPECT_EQ(canvas.Rows(), c.expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    EXPECT_EQ(changed, c.changed);
  }
}

// One pixel per step along the longer direction, start included and end left out: an offset of
// -6,3 gives 6 pixels. The canvas is large enough that none of these lines is clipped, which would
// spoil the count.
TEST(RasterLine, SteepAndShallowLinesCoverOnePixelPerStepOfTheMajorAxis) {
  for (const auto& [x2, y2] : std::vector<std::pair<int, int>>{{7, 2}, {2, 7}, {-6, 3}, {5, -7}}) {
    Canvas canvas(20, 20);
    RasterLine(canvas.Buffer(), 10, 10, 10 + x2, 10 + y2, kOut);
    int count = 0;
    for (const auto& row : canvas.Rows()) count += static_cast<int>(std::count(row.begin(), row.end(), 'o'));
    EXPECT_EQ(count, std::max(std::abs(x2), std::abs(y2)));
    EXPECT_EQ(canvas.Rows()[10][10], 'o');
    EXPECT_EQ(canvas.Rows()[10 + y2][10 + x2], '.');
  }
}

// A box from 1,1 to 5,4 covers columns 1 to 4 and rows 1 to 3, in whatever order the corners come.
// The rim belongs to the unclipped box: with the corner at -2,-2, the fill runs up to the canvas
// edge and no new outline appears there.
TEST(RasterBox, CoversLeftToRightMinusOneWithOutlineAndFill) {
  const struct {
    int x1, y1, x2, y2;
    Rows expected;
  } cases[] = {
      {1, 1, 5, 4, {"......", ".oooo.", ".oiio.", ".oooo.", "......"}},
      {5, 4, 1, 1, {"......", ".oooo.", ".oiio.", ".oooo.", "......"}},  // corners swapped
      {5, 1, 1, 4, {"......", ".oooo.", ".oiio.", ".oooo.", "......"}},
      {2, 2, 3, 3, {"......", "......", "..o...", "......", "......"}},
      {2, 2, 2, 4, {"......", "......", "......", "......", "......"}},  // no width
      {-2, -2, 3, 2, {"iio...", "ooo...", "......", "......", "......"}},  // clipped
      {4, 3, 9, 9, {"......", "......", "......", "....oo", "....oi"}},
  };
  // Carrying it from case to case also shows that rows left from a box of another size do not leak
  // into the next one.
  BoxRows rows;  // one for every case, as a surface keeps one for all its boxes
  for (const auto& c : cases) {
    Canvas canvas(6, 5);
    RasterBox(canvas.Buffer(), c.x1, c.y1, c.x2, c.y2, kOut, kIn, rows);
    EXPECT_EQ(canvas.Rows(), c.expected) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
}

// An erasing box mostly paints what is already there: it reports only the pixels it changed.
TEST(RasterBox, ReportsTheBoxOfThePixelsThatChanged) {
  Canvas canvas(6, 5);
  BoxRows rows;
  const RECT drawn = RasterBox(canvas.Buffer(), 0, 0, 6, 5, kIn, kIn, rows);
  EXPECT_EQ(drawn, (RECT{0, 0, 6, 5}));
  EXPECT_EQ(RasterBox(canvas.Buffer(), 0, 0, 6, 5, kIn, kIn, rows), RECT{}) << "over itself";
  RasterLine(canvas.Buffer(), 2, 1, 4, 1, kOut);
  // Together with the line at columns 2 and 3 of row 1, this leaves marks between columns 1 and 3
  // and rows 1 and 3, which gives the rectangle 1,1 to 4,4 below.
  canvas.Buffer().Row(3)[1] = kOut;
  const Rows marked = canvas.Rows();
  EXPECT_EQ(RasterBox(canvas.Buffer(), 0, 0, 6, 5, kIn, kIn, rows), (RECT{1, 1, 4, 4}));
  EXPECT_EQ(canvas.Rows(), Rows(5, "iiiiii")) << "was " << marked[1] << " " << marked[3];
  // The outline of a box over its own fill: only the rim changes.
  EXPECT_EQ(RasterBox(canvas.Buffer(), 1, 1, 5, 4, kOut, kIn, rows), (RECT{1, 1, 5, 4}));
  // Lies inside the rim drawn just before, where the pixels already hold the fill value, so
  // nothing counts as changed.
  EXPECT_EQ(RasterBox(canvas.Buffer(), 2, 2, 4, 3, kIn, kIn, rows), (RECT{}));
}

// A box one pixel wide is all rim, and one without width draws nothing. In the clipped case the
// fill meets the canvas edge, so the outline follows the ellipse and not the visible part of it.
TEST(RasterEllipse, FillsThePixelsWhoseCentresLieInsideWithARimOfOutline) {
  const struct {
    int x1, y1, x2, y2;
    Rows expected;
  } cases[] = {
      {0, 0, 7, 5, {".ooooo.", "oiiiiio", "oiiiiio", "oiiiiio", ".ooooo."}},
      // The first corner below the second, as the scene passes its eyes.
      {0, 5, 7, 0, {".ooooo.", "oiiiiio", "oiiiiio", "oiiiiio", ".ooooo."}},
      {0, 0, 5, 5, {".ooo...", "oiiio..", "oiiio..", "oiiio..", ".ooo..."}},
      {1, 1, 2, 4, {".......", ".o.....", ".o.....", ".o.....", "......."}},
      {2, 0, 2, 5, {".......", ".......", ".......", ".......", "......."}},
      {-3, -2, 4, 3, {"iiio...", "iiio...", "ooo....", ".......", "......."}},
  };
  for (const auto& c : cases) {
    Canvas canvas(7, 5);
    RasterEllipse(canvas.Buffer(), c.x1, c.y1, c.x2, c.y2, kOut, kIn);
    EXPECT_EQ(canvas.Rows(), c.expected) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
}

// The box is 42 wide and 32 high. Rows 3 to 34 mirror around their middle, so row y must equal row
// 37 - y, and the four columns on either side of the box must stay untouched.
TEST(RasterEllipse, TheSpidersBodyTouchesEachSideOfItsBoxAndIsMirrorSymmetric) {
  Canvas canvas(50, 40);
  const RECT changed = RasterEllipse(canvas.Buffer(), 4, 3, 46, 35, kOut, kIn);
  EXPECT_EQ(changed, (RECT{4, 3, 46, 35}));
  const Rows rows = canvas.Rows();
  for (int y = 3; y < 35; ++y) {
    const std::string inside = rows[y].substr(4, 42);
    EXPECT_EQ(inside, std::string(inside.rbegin(), inside.rend())) << "row " << y;
    EXPECT_EQ(rows[y].substr(0, 4) + rows[y].substr(46), "........");
    EXPECT_EQ(rows[y], rows[37 - y]) << "rows " << y << " and " << 37 - y;
  }
  EXPECT_EQ(rows[19][4], 'o');
  EXPECT_EQ(rows[19][25], 'i');
  EXPECT_EQ(rows[3][25], 'o');
}

// Every box with corners around a small canvas, clipped on any side, against the rule
// itself: a pixel is inside when its centre lies in the inscribed ellipse, and on the rim
// when a neighbour in its row or column is not inside.
TEST(RasterEllipse, AgreesWithThePixelCentreRuleForEveryBoxAroundTheCanvas) {
  constexpr int kWidth = 9;
  constexpr int kHeight = 7;
  for (int x1 = -3; x1 <= kWidth + 3; ++x1) {
    // Starting at x1 includes boxes of no width, and the loop over y2 does the same for height.
    for (int x2 = x1; x2 <= kWidth + 3; ++x2) {
      for (int y1 = -3; y1 <= kHeight + 3; ++y1) {
        for (int y2 = y1; y2 <= kHeight + 3; ++y2) {
          const std::int64_t w = x2 - x1;
          const std::int64_t h = y2 - y1;
          auto inside = [&](int x, int y) {
            if (x < x1 || x >= x2 || y < y1 || y >= y2) return false;
            const std::int64_t dx = 2 * x + 1 - x1 - x2;
            const std::int64_t dy = 2 * y + 1 - y1 - y2;
            // Coordinates are doubled so that pixel centres stay whole numbers, and multiplying
            // out the divisions keeps the test exact. In a 7 x 5 box, pixel 1,0 has dx -4 and dy
            // -4: 16 * 25 + 16 * 49 = 1184, not above 1225, so it is inside. Pixel 0,0 has dx -6
            // and reaches 1684, so it is outside.
            return dx * dx * h * h + dy * dy * w * w <= w * w * h * h;
          };
          Rows expected(kHeight, std::string(kWidth, '.'));
          for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
              if (!inside(x, y)) continue;
              // Neighbours beyond the canvas are judged by the same rule, so the canvas edge does
              // not create a rim.
              const bool rim = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) ||
                               !inside(x, y + 1);
              expected[y][x] = rim ? 'o' : 'i';
            }
          }
          Canvas canvas(kWidth, kHeight);
          RasterEllipse(canvas.Buffer(), x1, y1, x2, y2, kOut, kIn);
          ASSERT_EQ(canvas.Rows(), expected) << x1 << "," << y1 << "," << x2 << "," << y2;
        }
      }
    }
  }
}

// Clipping one side shifts the other by the same amount. Placed at -2,-1 the copy begins with
// source pixel 2,1; a source rectangle starting at -2,-2 puts source pixel 0,0 at target 2,2 and
// leaves the skipped part alone.
TEST(RasterCopy, ClipsAgainstBothBuffers) {
  Canvas source(4, 4);
  BoxRows rows;
  RasterBox(source.Buffer(), 0, 0, 4, 4, kOut, kIn, rows);
  const struct {
    int x, y;
    RECT from;
    Rows expected;
    RECT changed;
  } cases[] = {
      {0, 0, {0, 0, 4, 4}, {"oooo.", "oiio.", "oiio.", "oooo."}, {0, 0, 4, 4}},
      {3, 2, {0, 0, 4, 4}, {".....", ".....", "...oo", "...oi"}, {3, 2, 5, 4}},
      {-2, -1, {0, 0, 4, 4}, {"io...", "io...", "oo...", "....."}, {0, 0, 2, 3}},
      {0, 0, {-2, -2, 2, 2}, {".....", ".....", "..oo.", "..oi."}, {2, 2, 4, 4}},
  };
  for (const auto& c : cases) {
    Canvas target(5, 4);
    EXPECT_EQ(RasterCopy(target.Buffer(), c.x, c.y, source.Buffer(), c.from), c.changed);
    EXPECT_EQ(target.Rows(), c.expected);
  }
}

}  // namespace
}  // namespace vortamis
