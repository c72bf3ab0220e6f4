#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "saver_fixture.h"

namespace vortamis {
namespace {

using testing::SaverFixture;

constexpr std::int64_t kSecond_us = 1000000;

struct TimedInput {
  std::int64_t time_us;
  enum { kSmallMove, kKey } what;
};

struct PacingCase {
  const char* what;
  std::int64_t refresh_period_us;
  std::uint32_t start_tick_ms;
  LocalTime start_time;
  std::vector<TimedInput> inputs;  // the last one, a key, stops the run
};

// The whole run on the scripted clock, sleeping while the scene says nothing can change
// or waking at every refresh as a loop without the scene's word would.
struct PacedRun {
  SaverFixture saver;
  std::int64_t stopped_at_us = -1;

  PacedRun(const PacingCase& c, bool sleeps_while_still) {
    NullRuntime& runtime = saver.runtime;
    runtime.tick_ms = c.start_tick_ms;
    runtime.now = c.start_time;
    runtime.display.refresh_period_us = c.refresh_period_us;
    runtime.display.sleeps_while_still = sleeps_while_still;
    for (const TimedInput& input : c.inputs) {
      runtime.PostAt(input.time_us, [this, input] {
        NullWindow* window = saver.runtime.Window(saver.Form().hWnd());
        if (input.what == TimedInput::kKey) {
          stopped_at_us = saver.runtime.display.time_us;
          window->KeyPress('q');
        } else {
          window->MouseMove(300.0f + static_cast<float>(input.time_us % 7), 200.0f);
        }
      });
    }
    saver.stop_after_passes = 1 << 30;
    saver.Start("/s");
  }
};

std::string Describe(const std::vector<NullDisplay::ShownPicture>& history) {
  std::string text;
  for (const auto& shown : history) text += std::to_string(shown.time_us) + " ";
  return text;
}

TEST(FramePacing, WhatReachesTheDisplayIsWhatALoopWakingAtEveryRefreshShows) {
  const std::vector<PacingCase> cases = {
      {"60 Hz, the clock's second turning 50 ms in",
       16667, 100000, {12, 34, 56, 950},
       {{400000, TimedInput::kSmallMove}, {1234567, TimedInput::kSmallMove},
        {2500300, TimedInput::kKey}}},
      {"75 Hz, the tick count wrapping during the run",
       13333, 0xFFFFFC00u, {23, 59, 59, 10},
       {{1700001, TimedInput::kSmallMove}, {2900000, TimedInput::kKey}}},
      {"144 Hz, a move due just after a refresh",
       6944, 500000, {8, 0, 0, 999},
       {{2000000, TimedInput::kKey}}},
      {"50 Hz, a move due right at a refresh",
       20000, 1000, {0, 0, 0, 0},
       {{999999, TimedInput::kSmallMove}, {2200000, TimedInput::kKey}}},
  };
  for (const PacingCase& c : cases) {
    PacedRun every_refresh(c, false);
    PacedRun paced(c, true);
    const NullDisplay& reference = every_refresh.saver.runtime.display;
    const NullDisplay& display = paced.saver.runtime.display;

    // The same pictures at the same refreshes: moves, the clock's seconds, nothing else.
    ASSERT_EQ(display.history.size(), reference.history.size())
        << c.what << "\npaced: " << Describe(display.history)
        << "\nevery refresh: " << Describe(reference.history);
    for (std::size_t i = 0; i < reference.history.size(); ++i) {
      EXPECT_EQ(display.history[i].time_us, reference.history[i].time_us) << c.what << " #" << i;
      EXPECT_EQ(display.history[i].picture_hash, reference.history[i].picture_hash)
          << c.what << " #" << i;
    }
    EXPECT_EQ(display.ShownHash(), reference.ShownHash()) << c.what;
    const std::int64_t run_us = c.inputs.back().time_us;
    EXPECT_GE(reference.history.size(), static_cast<std::size_t>(run_us / kSecond_us * 12))
        << c.what << ": the spider did not move every 70 ms";

    // The stop was handled within a refresh period, asleep or not, and ended the run.
    EXPECT_LE(paced.stopped_at_us - run_us, c.refresh_period_us) << c.what;
    EXPECT_EQ(display.time_us, paced.stopped_at_us) << c.what;
    EXPECT_LE(every_refresh.stopped_at_us - run_us, c.refresh_period_us) << c.what;
    // Between changes the display slept instead of waking at every refresh.
    EXPECT_LT(paced.saver.passes * 2, every_refresh.saver.passes) << c.what;
  }
}

TEST(FramePacing, AFrameThatChangesSomethingIsShownAtTheNextRefreshThenTheDisplaySleeps) {
  SaverFixture saver;
  NullDisplay& display = saver.runtime.display;
  display.refresh_period_us = 16667;
  saver.runtime.now = LocalTime{10, 0, 0, 0};
  std::vector<std::int64_t> pass_times_us;
  saver.at_pass = [&](Form1&) { pass_times_us.push_back(display.time_us); };
  saver.stop_after_passes = 4;
  saver.Start("/s");
  // The first frame moves: shown at the first refresh, then asleep until the refresh at
  // or after the next move, 70 ms on, which is the fifth.
  ASSERT_EQ(pass_times_us.size(), 4u);
  EXPECT_EQ(pass_times_us[0], 5 * 16667);
  EXPECT_EQ(pass_times_us[1], 10 * 16667);
  EXPECT_EQ(display.still_sleeps, 4);
  EXPECT_EQ(display.refresh_waits, 4);
}

}  // namespace
}  // namespace vortamis
