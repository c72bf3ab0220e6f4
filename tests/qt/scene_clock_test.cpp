// The saver's scene on the Qt backend, its passes paced by the Qt display's sleeps and its
// clock read from the Qt runtime.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <functional>
#include <optional>

#include "app/program.h"
#include "backends/qt/runtime/qt_runtime.h"
#include "config/settings_store.h"

namespace vortamis {
namespace {

constexpr std::int32_t kMoveInterval_ms = 70;

// Calls back after the event processing that ends each pass of the frame loop.
class PassWatchingRuntime : public QtRuntime {
 public:
  using QtRuntime::QtRuntime;
  std::function<void()> at_pass;

  void DoEvents() override {
    QtRuntime::DoEvents();
    if (at_pass) at_pass();
  }
};

// Between passes the test keeps the spider's next move a short way off, so that the only
// reason to wake earlier is the clock: when its second turns less than 30 ms ahead, the
// move is put 70 ms ahead, and the pass that shows the new second must come before it.
TEST(QtSceneClock, TheClocksSecondTurningWakesTheDisplayBeforeTheNextMove) {
  PassWatchingRuntime runtime({"/s"});
  SettingsStore(runtime.Settings()).WriteSetting(kSettingsSection, kPlayKey, "False");
  Program program(runtime);

  struct Plan {
    std::int32_t tick;
    std::int32_t second;
    std::int32_t move_due;
    bool turn_first;  // the second turns before the move is due
  };
  std::optional<Plan> last;
  int turns_before_the_move = 0;
  int turns_with_the_move = 0;
  const auto start = std::chrono::steady_clock::now();
  runtime.at_pass = [&] {
    Form1& form = program.MainForm();
    if (!form.dx || form.Running == kFalse) return;  // not in the frame loop
    const std::int32_t tick = form.dx->TickCount();
    const LocalTime clock = runtime.Now();
    if (last && clock.second != last->second && last->turn_first) {
      // Woken a margin before a change, a pass comes back at the next refresh.
      if (tick - last->move_due < -2) {
        ++turns_before_the_move;
      } else {
        ++turns_with_the_move;
      }
    }
    const std::int32_t to_turn_ms = 1000 - clock.millisecond;
    const std::int32_t move_in_ms =
        to_turn_ms <= 30 ? kMoveInterval_ms : std::min(kMoveInterval_ms, to_turn_ms - 20);
    form.LastMoveTick = tick - (kMoveInterval_ms - move_in_ms);
    last = Plan{tick, clock.second, tick + move_in_ms, to_turn_ms <= 30};
    const auto run_time = std::chrono::steady_clock::now() - start;
    if (turns_before_the_move >= 2 || run_time > std::chrono::seconds(6)) {
      form.Running = kFalse;
    }
  };
  program.Start();

  EXPECT_GE(turns_before_the_move, 2) << "new seconds that came only with the move after them: "
                                      << turns_with_the_move;
}

}  // namespace
}  // namespace vortamis
