#include "platform/directx/software/changed_strips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vortamis {
namespace {

std::vector<RECT> Spans(std::int32_t top, std::int32_t rows, std::int32_t left, std::int32_t width,
                        std::int32_t shift_per_row) {
  std::vector<RECT> spans;
  for (std::int32_t i = 0; i < rows; ++i) {
    const std::int32_t x = left + i * shift_per_row;
    spans.push_back(RECT{x, top + i, x + width, top + i + 1});
  }
  return spans;
}

std::vector<RECT> Join(std::vector<RECT> a, const std::vector<RECT>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Strips hold every span, in few rectangles with few pixels that did not change.
TEST(ChangedStrips, HoldEverySpanInFewStrips) {
  const struct {
    const char* what;
    std::vector<RECT> spans;
    std::size_t strips;
    std::int64_t most_px;
  } cases[] = {
      {"a box", Spans(10, 20, 5, 30, 0), 1, 20 * 30},
      {"a steep thread", Spans(0, 200, 300, 1, 0), 1, 200},
      {"a slanted line", Spans(0, 40, 0, 1, 1), 5, 40 * 9},
      {"two shapes side by side", Join(Spans(0, 10, 0, 4, 0), Spans(0, 10, 100, 4, 0)), 2, 80},
      {"a row without change between", Join(Spans(0, 3, 0, 4, 0), Spans(4, 3, 0, 4, 0)), 2, 24},
      // A second rectangle's rows come after the first's: still held, in strips of their own.
      {"rows out of order", Join(Spans(10, 5, 0, 4, 0), Spans(0, 20, 50, 2, 0)), 2, 20 + 40},
      {"nothing", {}, 0, 0},
  };
  ChangedStrips strips;
  for (const auto& c : cases) {
    strips.Add(RECT{0, 500, 640, 501});  // what the previous frame left
    strips.Clear();
    for (const RECT& span : c.spans) strips.Add(span);
    const std::vector<RECT>& got = strips.Strips();
    EXPECT_EQ(got.size(), c.strips) << c.what;
    std::int64_t px = 0;
    for (const RECT& strip : got) {
      px += static_cast<std::int64_t>(strip.Right - strip.Left) * (strip.Bottom - strip.Top);
    }
    EXPECT_LE(px, c.most_px) << c.what;
    for (const RECT& span : c.spans) {
      EXPECT_TRUE(std::any_of(got.begin(), got.end(),
                              [&](const RECT& strip) { return Union(strip, span) == strip; }))
          << c.what << ": span at row " << span.Top;
    }
  }
}

}  // namespace
}  // namespace vortamis
