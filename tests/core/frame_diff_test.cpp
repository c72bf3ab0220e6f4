/*
 * Checks FrameDiff, which compares each frame with the one given before and returns the changed
 * areas as rectangles. The first test pins exact rectangles for chosen pixels; the second makes
 * random changes and asks for full cover without overlap. Both keep one FrameDiff across calls,
 * because its memory of the previous frame is what is tested.
 */
#include "platform/directx/software/frame_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace vortamis {
namespace {

class Frame {
 public:
  Frame(int width, int height) : width_(width), height_(height), pixels_(width * height, 0) {}
  PixelBuffer Buffer() {
    return PixelBuffer{reinterpret_cast<std::uint8_t*>(pixels_.data()), width_, height_,
                       width_ * 2, kRgb565};
  }
  void Set(int x, int y, std::uint16_t value) { pixels_[y * width_ + x] = value; }

 private:
  int width_, height_;
  std::vector<std::uint16_t> pixels_;
};

TEST(FrameDiff, ReportsTheTilesThatChangedAndNothingForAnUnchangedFrame) {
  // Expected edges follow tiles 32 wide and 8 high: pixel 40, 10 lies in the tile from 32, 8 to
  // 64, 16. The 100 x 20 frame clips the last one, so pixel 99, 19 gives 96, 16 to 100, 20.
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> changed_pixels;
    std::vector<RECT> rects;
  } cases[] = {
      {"nothing", {}, {}},
      {"one pixel", {{40, 10}}, {{32, 8, 64, 16}}},
      {"last pixel of a size that is no multiple of a tile", {{99, 19}}, {{96, 16, 100, 20}}},
      {"two distant pixels", {{0, 0}, {70, 0}}, {{0, 0, 32, 8}, {64, 0, 96, 8}}},
      {"neighbouring tiles in a row join", {{31, 3}, {32, 3}}, {{0, 0, 64, 8}}},
      {"a column over three bands is one rectangle", {{5, 1}, {5, 9}, {5, 17}}, {{0, 0, 32, 20}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Frame frame(100, 20);
    FrameDiff diff;
    EXPECT_TRUE(diff.Update(frame.Buffer()).empty()) << "a black first frame shows nothing new";
    for (const auto& [x, y] : c.changed_pixels) frame.Set(x, y, 0xFFFF);
    EXPECT_EQ(diff.Update(frame.Buffer()), c.rects);
    EXPECT_TRUE(diff.Update(frame.Buffer()).empty()) << "the same frame again";
  }
}

TEST(FrameDiff, EveryChangedPixelLiesInARectangle) {
  // A fixed seed repeats the same changes on each run.
  std::mt19937 random(7);
  Frame frame(200, 90);
  FrameDiff diff;
  diff.Update(frame.Buffer());
  for (int round = 0; round < 50; ++round) {
    std::vector<std::pair<int, int>> changed;
    for (int i = 0; i < 12; ++i) {
      const int x = static_cast<int>(random() % 200);
      const int y = static_cast<int>(random() % 90);
      // round + 1 differs from every value of earlier rounds, black included, so each pixel set
      // here really changes.
      frame.Set(x, y, static_cast<std::uint16_t>(round + 1));
      changed.emplace_back(x, y);
    }
    const std::vector<RECT> rects = diff.Update(frame.Buffer());
    for (const auto& [x, y] : changed) {
      const bool covered = std::any_of(rects.begin(), rects.end(), [&](const RECT& r) {
        return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
      });
      EXPECT_TRUE(covered) << x << "," << y << " in round " << round;
    }
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        EXPECT_TRUE(Intersect(rects[i], rects[j]).IsEmpty()) << "rectangles overlap";
      }
    }
  }
}

}  // namespace
}  // namespace vortamis
