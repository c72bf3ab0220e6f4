#include "platform/directx/software/drawn_areas.h"

#include <gtest/gtest.h>

#include <vector>

namespace vortamis {
namespace {

std::vector<RECT> AfterAdding(std::initializer_list<RECT> added) {
  DrawnAreas areas;
  for (const RECT& area : added) areas.Add(area);
  return {areas.Areas().begin(), areas.Areas().end()};
}

TEST(DrawnAreas, JoinsOnlyWhereOneBoxCostsHardlyMore) {
  struct Case {
    const char* what;
    std::initializer_list<RECT> added;
    std::vector<RECT> kept;
  };
  const Case cases[] = {
      {"nothing drawn", {RECT{}, RECT{5, 5, 5, 9}}, {}},
      {"inside another", {{0, 0, 10, 10}, {3, 3, 4, 4}}, {{0, 0, 10, 10}}},
      {"side by side", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
      {"a figure redrawn a pixel over", {{100, 50, 220, 96}, {101, 50, 221, 96}},
       {{100, 50, 221, 96}}},
      {"a thin line beside a box stays apart", {{0, 0, 100, 10}, {50, 10, 51, 200}},
       {{0, 0, 100, 10}, {50, 10, 51, 200}}},
      {"apart, with room between", {{0, 0, 4, 4}, {40, 40, 44, 44}},
       {{0, 0, 4, 4}, {40, 40, 44, 44}}},
      // The third bridges the first two, which then join as well.
      {"a join that reaches a third", {{0, 0, 10, 10}, {20, 0, 30, 10}, {10, 0, 20, 10}},
       {{0, 0, 30, 10}}},
  };
  for (const Case& c : cases) EXPECT_EQ(AfterAdding(c.added), c.kept) << c.what;
}

TEST(DrawnAreas, TooManyApartBecomeTheirOneBox) {
  DrawnAreas areas;
  for (std::int32_t i = 0; i <= static_cast<std::int32_t>(DrawnAreas::kMostAreas); ++i) {
    areas.Add(RECT{10 * i, 2 * i, 10 * i + 1, 2 * i + 1});
  }
  const std::int32_t last = static_cast<std::int32_t>(DrawnAreas::kMostAreas);
  EXPECT_EQ(std::vector<RECT>(areas.Areas().begin(), areas.Areas().end()),
            (std::vector<RECT>{{0, 0, 10 * last + 1, 2 * last + 1}}));
  areas.Clear();
  EXPECT_TRUE(areas.Empty());
}

}  // namespace
}  // namespace vortamis
