/*
 * Draws the scene frame by frame on the null display and checks its movement, pacing, clock and
 * pixels. SetUp runs the program for one pass, so each test begins with the web, spider and first
 * clock text on the screen. After that, Frame sets the tick count and renders once, and the spider
 * moves only if at least 70 ms have passed since its last move. Each frame erases what the
 * previous one drew, so pixel tests reach their pose through real moves, while tests of the
 * counters alone may set it directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "golden.h"
#include "platform/directx/raster.h"
#include "platform/directx/software/memory_surface.h"
#include "resources/still_picture.h"
#include "saver/spider.h"
#include "saver/web.h"
#include "saver_fixture.h"

namespace vortamis {
namespace {

using testing::Picture;
using testing::SaverFixture;

constexpr std::uint16_t kWhite565 = 0xFFFF;

// A run whose set-up and first frame are done; further frames are drawn on demand.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saver.stop_after_passes = 1;
    saver.Start("/s");
  }

  Form1& Form() { return saver.Form(); }
  NullDisplay& Display() { return saver.runtime.display; }

  // The tick has to be set before rendering, because the frame decides from it whether to move.
  void Frame(std::uint32_t tick_ms) {
    saver.runtime.tick_ms = tick_ms;
    Form().RenderFrame();
  }

  // Changes the state without drawing, so the screen still shows the earlier spider. Suitable for
  // checking the counters, not the picture.
  void Pose(std::int16_t spider_x, std::int16_t swing_step, std::int16_t frame_no) {
    Form().SpiderX = spider_x;
    Form().SwingStep = swing_step;
    Form().FrameNo = frame_no;
  }

  // The area at the bottom that the clock may change, wider than the text that starts at x 550.
  static bool InClockStrip(int x, int y) { return x >= 55 && y >= 450; }

  SaverFixture saver;
};

TEST_F(SceneTest, FirstFrameOfARun) {
  EXPECT_EQ(Form().SpiderX, -14);
  EXPECT_EQ(Form().FrameNo, 1);
  EXPECT_EQ(Form().LastMoveTick, 100000);
  ASSERT_FALSE(Display().texts.empty());
  EXPECT_EQ(Display().texts.back().text, "12:34:56");
  EXPECT_EQ(Display().texts.back().color, kClockColour);
  EXPECT_EQ(Display().texts.back().x, 550);
  EXPECT_EQ(Display().texts.back().y, 450);
  EXPECT_TRUE(testing::MatchesGolden(testing::ShownPicture(Display()), "first_frame"));
}

// Reached by real moves from the first frame, so that each erase works on the pose drawn
// last: 29 moves to the widest swing on the right, 30 more to the left, then the counter
// set just below its wrap and moved once.
TEST_F(SceneTest, GoldenFramesAtTheEndsOfTheSwingAndAtTheWrapOfTheMoveCounter) {
  const struct {
    const char* golden;
    // The cases build on one another. From -14, 29 moves reach 15 and turn the step to -1; 30 more
    // reach -15 and turn it back. In the last case a counter of 32766 goes to 0 in one move,
    // before it can reach the 16 bit limit.
    int moves;
    std::int16_t set_frame_no;  // -1: the counter as the moves left it
    std::int16_t spider_x, swing_step, frame_no;
  } cases[] = {
      {"swing_right_end", 29, -1, 15, -1, 30},
      {"swing_left_end", 30, -1, -15, 1, 60},
      {"frame_counter_wrap", 1, 32766, -14, 1, 0},
  };
  std::uint32_t tick = 200000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    if (c.set_frame_no >= 0) Form().FrameNo = c.set_frame_no;
    // 70 ms is the shortest gap that allows a move, so each frame here is exactly one move.
    for (int move = 0; move < c.moves; ++move) Frame(tick += 70);
    EXPECT_EQ(Form().SpiderX, c.spider_x);
    EXPECT_EQ(Form().SwingStep, c.swing_step);
    EXPECT_EQ(Form().FrameNo, c.frame_no);
    EXPECT_TRUE(testing::MatchesGolden(testing::ShownPicture(Display()), c.golden));
  }
}

// The step is already reversed when 15 is reached, so the spider neither goes past the end nor
// waits there for a move.
TEST_F(SceneTest, AfterAReversalTheNextMoveGoesBack) {
  Pose(14, 1, 5);
  Frame(200000);
  EXPECT_EQ(Form().SpiderX, 15);
  Frame(200100);
  EXPECT_EQ(Form().SpiderX, 14);
}

// From -14 it takes 29 moves to 15, 30 to -15 and one more back to -14, which makes 60.
TEST_F(SceneTest, SwingCycleTakesSixtyMovesAndHoldsEachExtremeOnce) {
  std::vector<int> positions;
  std::uint32_t tick = 300000;
  for (int move = 0; move < 60; ++move) {
    Frame(tick += 70);
    positions.push_back(Form().SpiderX);
  }
  EXPECT_EQ(positions.front(), -13);
  EXPECT_EQ(std::count(positions.begin(), positions.end(), 15), 1);
  EXPECT_EQ(std::count(positions.begin(), positions.end(), -15), 1);
  EXPECT_EQ(positions.back(), -14);  // back where the first frame left it
  EXPECT_EQ(*std::max_element(positions.begin(), positions.end()), 15);
  EXPECT_EQ(*std::min_element(positions.begin(), positions.end()), -15);
}

// Elapsed time is the difference of two 32 bit counts and has to hold across the wrap: from
// 0x7FFFFFF0 to 0x80000030 is 64 ms, from -30 to 40 is 70 ms. Without an earlier move the count
// itself is compared, as unsigned, so 0x80000000 is far above 70.
TEST_F(SceneTest, PacingMovesAtMostOncePerFrameAndCopesWithTheWrapOfTheCount) {
  const struct {
    const char* what;
    std::optional<std::int32_t> last_move;
    std::uint32_t now;
    bool moves;
  } cases[] = {
      {"69 ms later", 1000, 1069, false},
      {"70 ms later", 1000, 1070, true},
      {"no move yet, count below 70", std::nullopt, 69, false},
      {"no move yet, count at 70", std::nullopt, 70, true},
      {"no move yet, count negative", std::nullopt, 0x80000000u, true},
      {"across the sign change, 64 ms", 0x7FFFFFF0, 0x80000030u, false},
      {"across the sign change, 80 ms", 0x7FFFFFF0, 0x80000040u, true},
      {"across zero, 69 ms", -30, 39, false},
      {"across zero, 70 ms", -30, 40, true},
      {"while negative", -2000000000, static_cast<std::uint32_t>(-1999999900), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Back to 0 with step 1 for each case, so a move shows as SpiderX 1.
    Pose(0, 1, 10);
    Form().LastMoveTick = c.last_move;
    Frame(c.now);
    EXPECT_EQ(Form().SpiderX, c.moves ? 1 : 0);
    // A frame that does not move must leave the time alone. If it were renewed, frames closer
    // together than 70 ms would put off the next move for ever.
    EXPECT_EQ(Form().LastMoveTick, c.moves ? std::optional<std::int32_t>(static_cast<std::int32_t>(c.now)) : c.last_move);
  }
}

TEST_F(SceneTest, AFrameWithoutAMoveChangesNothingButTheClock) {
  Frame(500000);
  // A copy of the screen, since the next frame draws over it.
  const std::vector<std::uint16_t> moved = Display().shown;
  saver.runtime.now = LocalTime{23, 59, 59};
  // 69 ms after the last move, one short of the limit.
  Frame(500069);
  int clock_pixels_changed = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool same = Display().ShownPixel(x, y) == moved[y * 640 + x];
      if (InClockStrip(x, y)) {
        clock_pixels_changed += same ? 0 : 1;
      } else {
        ASSERT_TRUE(same) << x << "," << y;
      }
    }
  }
  // Shows that the second frame really drew; otherwise the comparison above could pass on an
  // untouched screen.
  EXPECT_GT(clock_pixels_changed, 0);
}

TEST_F(SceneTest, ANewClockTextLeavesNothingOfTheOldOne) {
  saver.runtime.now = LocalTime{8, 8, 8};
  Frame(600000);
  saver.runtime.now = LocalTime{7, 5, 9};
  // Only 10 ms later, so the old text has to be erased even in a frame without a move.
  Frame(600010);
  EXPECT_EQ(Display().texts.back().text, "07:05:09");

  // The strip must hold exactly the new text on black.
  NullDisplay reference_display;
  MemorySurface reference(&reference_display, 640, 480, kRgb565);
  reference.DrawText(550, 450, "07:05:09", kClockColour);
  const PixelBuffer expected = reference.Lock();
  for (int y = 450; y < 480; ++y) {
    for (int x = 55; x < 640; ++x) {
      // Covers the full width of the strip, so remains of the old digits beside the new text would
      // be found as well.
      ASSERT_EQ(Display().ShownPixel(x, y), expected.Row(y)[x]) << x << "," << y;
    }
  }
}

TEST_F(SceneTest, ClockTextUsesTwoDigitsOnTheTwentyFourHourClock) {
  EXPECT_EQ(ClockText({7, 5, 9}), "07:05:09");
  EXPECT_EQ(ClockText({21, 40, 0}), "21:40:00");
  EXPECT_EQ(ClockText({0, 0, 0}), "00:00:00");
}

TEST_F(SceneTest, SpiderColoursNeverLieOutsideTheSpidersBox) {
  // The thread is left out because it is white like the web, and its colour alone could not tell
  // the two apart.
  const std::set<std::uint16_t> spider_colours{ColorToPixel(kSceneColours.body, kRgb565),
                                               ColorToPixel(kSceneColours.cross, kRgb565)};
  std::uint32_t tick = 700000;
  // One more than the 60 moves of a full swing, so both ends and both directions are covered.
  for (int move = 0; move < 61; ++move) {
    Frame(tick += 70);
    const int sx = Form().SpiderX;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (!spider_colours.count(Display().ShownPixel(x, y))) continue;
        ASSERT_TRUE(x >= sx + 241 && x <= sx + 359 && y >= 378 && y <= 425)
            << x << "," << y << " with the spider at " << sx;
      }
    }
  }
}

TEST_F(SceneTest, TheThreadsSweepBlackensTheWebItCrossesAndNothingElse) {
  std::uint32_t tick = 800000;
  // After a full swing each thread position has been drawn and erased again, so the black trail is
  // complete.
  for (int move = 0; move < 61; ++move) Frame(tick += 70);

  // The web as it was drawn, and every pixel any thread position covers.
  NullDisplay scratch;
  DirectDrawSurface7 web(std::make_shared<MemorySurface>(&scratch, 640, 480, kRgb565));
  web.SetForeColor(0xFFFFFF);
  std::int16_t x = 0, y = 0, n = 0;
  DrawWeb(web, x, y, n);
  std::vector<std::uint16_t> swept(640 * 480, 0);
  PixelBuffer swept_buffer{reinterpret_cast<std::uint8_t*>(swept.data()), 640, 480, 1280, kRgb565};
  // Marks the pixels of all 31 thread positions with 1. The lower end moves with the spider while
  // the upper end stays at 300,200.
  for (int sx = -15; sx <= 15; ++sx) RasterLine(swept_buffer, sx + 300, 400, 300, 200, 1);

  const PixelBuffer web_pixels = web.Backend().Lock();
  const int sx = Form().SpiderX;
  int crossed = 0;
  for (int py = 0; py < 450; ++py) {
    for (int px = 0; px < 640; ++px) {
      // Leaves out the area of the spider's present position, where its own drawing hides the web.
      // After 61 moves SpiderX is -13, so columns 217 to 356 from row 350 down are skipped.
      const bool in_spider_box = px >= sx + 230 && px < sx + 370 && py >= 350;
      if (in_spider_box || swept[py * 640 + px] != 0) continue;
      ASSERT_EQ(Display().ShownPixel(px, py), web_pixels.Row(py)[px]) << px << "," << py;
    }
  }
  std::vector<std::uint16_t> thread_now(640 * 480, 0);
  PixelBuffer thread_buffer{reinterpret_cast<std::uint8_t*>(thread_now.data()), 640, 480, 1280, kRgb565};
  RasterLine(thread_buffer, sx + 300, 400, 300, 200, 1);
  for (int py = 200; py < 350; ++py) {
    // The thread's lower end swings 15 pixels to either side of column 300, so no swept pixel lies
    // outside 285 to 315.
    for (int px = 285; px <= 315; ++px) {
      const std::size_t i = static_cast<std::size_t>(py) * 640 + px;
      if (web_pixels.Row(py)[px] != kWhite565 || !swept[i]) continue;
      ++crossed;
      // A strand's pixel under the sweep is black, unless the thread covers it now.
      EXPECT_EQ(Display().ShownPixel(px, py), thread_now[i] ? kWhite565 : 0) << px << "," << py;
    }
  }
  // Without a single crossing the loop above would have checked nothing.
  EXPECT_GT(crossed, 0) << "the sweep crosses strands near the anchor";
}

TEST(StillPicture, IsTheRestingSpiderInItsOwnColours) {
  const Picture picture = RenderStillPicture();
  ASSERT_EQ(picture.width, 153);
  ASSERT_EQ(picture.height, 110);
  EXPECT_TRUE(testing::MatchesGolden(picture, "still_picture"));

  auto colour = [&](int x, int y) {
    // Three bytes per pixel in red, green, blue order, with rows of 153 pixels following each
    // other without padding.
    const std::size_t i = (static_cast<std::size_t>(y) * 153 + x) * 3;
    return Rgb(picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]);
  };
  EXPECT_EQ(colour(76, 0), Rgb(255, 255, 255)) << "the thread runs down column 76";
  EXPECT_EQ(colour(76, 50), Rgb(255, 255, 255));
  EXPECT_EQ(colour(0, 0), 0);
  // A closed list: black, the brown of the body, light grey and white. Any blended or rounded
  // colour fails.
  const std::set<std::int32_t> allowed{0, Rgb(159, 64, 0), Rgb(192, 192, 192), Rgb(255, 255, 255)};
  for (int y = 0; y < 110; ++y) {
    for (int x = 0; x < 153; ++x) ASSERT_TRUE(allowed.count(colour(x, y))) << x << "," << y;
  }
  // The body fills columns 55-96 (its middle row, between the knees) and rows 61-92 (its
  // middle column).
  const std::int32_t brown = Rgb(159, 64, 0);
  std::vector<int> body_columns, body_rows;
  for (int x = 0; x < 153; ++x) {
    // The columns are limited because row 77 has brown outside the body too, which would widen the
    // measured span.
    if (x > 40 && x < 112 && colour(x, 77) == brown) body_columns.push_back(x);
  }
  for (int y = 0; y < 110; ++y) {
    if (colour(76, y) == brown) body_rows.push_back(y);
  }
  ASSERT_FALSE(body_columns.empty());
  ASSERT_FALSE(body_rows.empty());
  // Columns 55 to 96 and rows 61 to 92 make a body of 42 x 32 pixels.
  EXPECT_EQ(body_columns.front(), 55);
  EXPECT_EQ(body_columns.back(), 96);
  EXPECT_EQ(body_rows.front(), 61);
  EXPECT_EQ(body_rows.back(), 92);
}

}  // namespace
}  // namespace vortamis
