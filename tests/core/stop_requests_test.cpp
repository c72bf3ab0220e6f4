/*
 * Feeds mouse, key and close events to a running saver and checks which of them end the run. Most
 * tests go through RunWith, which delivers the input in the first pass and lets the run go on to a
 * limit of 50 passes, so the pass count tells an early stop from a refused one. The others set up
 * the fixture themselves because they need input at another moment: on each pass, while the
 * password prompt is open, or before the first frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "saver_fixture.h"

namespace vortamis {
namespace {

using testing::SaverFixture;
using Input = std::function<void(NullWindow&)>;

constexpr const char* kDesktop = "Control Panel\\Desktop";

struct RunOptions {
  bool protected_run = false;
  std::uint32_t platform = VER_PLATFORM_WIN32_WINDOWS;
  bool check_available = true;
  // 0 stands for a refused or cancelled prompt and 1 for an accepted one; it matters only when a
  // check is really made.
  std::int32_t check_result = 0;
};

// A run in which `input` arrives at the saver window during the first event processing.
std::unique_ptr<SaverFixture> RunWith(Input input, RunOptions options = {}) {
  auto saver = std::make_unique<SaverFixture>();
  if (options.protected_run) {
    saver->runtime.os.SetRegString(HKEY_CURRENT_USER, kDesktop, "ScreenSaveUsePassword", "1");
  }
  saver->runtime.os.platform_id = options.platform;
  saver->runtime.os.password_check_available = options.check_available;
  saver->runtime.os.password_check_result = options.check_result;
  saver->stop_after_passes = 50;
  // The callback is stored in the fixture itself and outlives this function, so it holds a plain
  // pointer, which stays valid when the unique_ptr is returned, and its own copy of the input.
  SaverFixture* raw = saver.get();
  saver->at_pass = [raw, input](Form1& form) {
    if (raw->passes == 1) input(*raw->runtime.Window(form.hWnd()));
  };
  saver->Start("/s");
  return saver;
}

// Holds only for runs whose input arrives in pass 1 and whose pass limit is higher; with a limit
// of 1 it would be true for any run.
bool EndedByInput(const SaverFixture& saver) { return saver.passes == 1; }

TEST(StopRequests, MouseMovesBeyondTheMarginOfTheSumsStopTheRun) {
  // What counts is the difference between x + y of a move and x + y of the reference, and it must
  // exceed 20. From (100, 100), sum 200, a move to (111, 110) gives 221 and stops. (320, 240)
  // becomes the new reference however far it is, so (341, 240) is 581 against 560. In the rounding
  // case 100.5 becomes 100 and 110.5 becomes 110: 221 against 200 stops, where rounding halves up
  // would give 222 against 202 and go on.
  const struct {
    const char* what;
    std::vector<std::pair<float, float>> moves;
    bool stops;
  } cases[] = {
      {"the first move only records", {{100, 100}}, false},
      {"equal sums", {{100, 100}, {150, 50}}, false},
      {"a difference of 20", {{100, 100}, {110, 110}}, false},
      {"a difference of 21", {{100, 100}, {111, 110}}, true},
      {"21 the other way", {{100, 100}, {79, 100}}, true},
      {"a long move along equal sums", {{100, 100}, {300, -100}, {-500, 700}}, false},
      {"the centre re-records", {{100, 100}, {320, 240}, {330, 240}}, false},
      {"beyond the re-recorded centre", {{100, 100}, {320, 240}, {341, 240}}, true},
      {"a reference at 0, 0 is none", {{0, 0}, {300, 300}}, false},
      {"after 0, 0 the next move is the reference", {{0, 0}, {300, 300}, {321, 300}}, true},
      {"moves inside the margin keep the reference", {{100, 100}, {110, 110}, {120, 101}}, true},
      {"the reference rounds half to even", {{100.5f, 100.5f}, {110.5f, 111}}, true},
  };
  for (const auto& c : cases) {
    auto saver = RunWith([&](NullWindow& window) {
      for (const auto& [x, y] : c.moves) window.MouseMove(x, y);
    });
    EXPECT_EQ(EndedByInput(*saver), c.stops) << c.what;
    EXPECT_EQ(saver->runtime.LoadedForms(), 0) << c.what;
  }
}

TEST(StopRequests, ClickAndCharacterKeyStopTheRunAndLaterMovesAreNotRecorded) {
  // The move follows in the same pass, after the stop was asked for. Had it been recorded, the
  // reference would read 100, 100 instead of 0, 0.
  const Input inputs[] = {
      [](NullWindow& w) { w.Click(); w.MouseMove(100, 100); },
      [](NullWindow& w) { w.KeyPress('q'); w.MouseMove(100, 100); },
      [](NullWindow& w) { w.KeyPress(27); w.MouseMove(100, 100); },
  };
  for (const Input& input : inputs) {
    auto saver = RunWith(input);
    EXPECT_TRUE(EndedByInput(*saver));
    EXPECT_EQ(saver->program->Module().LastMouseX, 0);
    EXPECT_EQ(saver->program->Module().LastMouseY, 0);
  }
}

TEST(StopRequests, TheReferenceLivesWithTheProcessNotTheWindow) {
  auto saver = RunWith([](NullWindow& w) { w.MouseMove(40, 60); });
  EXPECT_EQ(saver->program->Module().LastMouseX, 40);
  EXPECT_EQ(saver->program->Module().LastMouseY, 60);
  EXPECT_FALSE(saver->Form().IsLoaded());
}

TEST(StopRequests, CloseIsRefusedWhileRunningAndAllowedAfterwards) {
  SaverFixture saver;
  bool loaded_after_close = false;
  saver.stop_after_passes = 3;
  // A close is requested on every pass and the flag is overwritten each time, so it tells whether
  // the form survived the latest request.
  saver.at_pass = [&](Form1& form) {
    saver.runtime.Window(form.hWnd())->RequestClose();
    loaded_after_close = form.IsLoaded();
  };
  saver.Start("/s");
  EXPECT_TRUE(loaded_after_close);
  EXPECT_EQ(saver.passes, 3);
  EXPECT_EQ(saver.runtime.LoadedForms(), 0);
}

TEST(StopRequests, PasswordCheckDecidesUnderProtection) {
  // A prompt appears only with the password setting on, a platform of the Windows 9x family and a
  // check available; in the other cases the click stops the run with no check made. A refusal lets
  // the run go on, and the count stays at 1 because only pass 1 has a click.
  const struct {
    const char* what;
    RunOptions options;
    bool stops;
    int checks;
  } cases[] = {
      {"accepted", {true, VER_PLATFORM_WIN32_WINDOWS, true, 1}, true, 1},
      {"refused or cancelled", {true, VER_PLATFORM_WIN32_WINDOWS, true, 0}, false, 1},
      {"no check on this platform", {true, VER_PLATFORM_WIN32_WINDOWS, false, 0}, true, 0},
      {"no protection", {false, VER_PLATFORM_WIN32_WINDOWS, true, 0}, true, 0},
      {"the NT family shows no check", {true, VER_PLATFORM_WIN32_NT, true, 0}, true, 0},
  };
  for (const auto& c : cases) {
    auto saver = RunWith([](NullWindow& w) { w.Click(); }, c.options);
    EXPECT_EQ(EndedByInput(*saver), c.stops) << c.what;
    EXPECT_EQ(saver->runtime.os.password_checks, c.checks) << c.what;
  }
}

TEST(StopRequests, NoSecondCheckWhileThePromptIsOpen) {
  SaverFixture saver;
  saver.runtime.os.SetRegString(HKEY_CURRENT_USER, kDesktop, "ScreenSaveUsePassword", "1");
  saver.runtime.os.password_check_result = 0;
  // Runs inside the password check, so these events reach the saver while the first click is still
  // being decided. The two moves have sums of 20 and 900, far beyond the margin, and would count
  // as a stop request at any other time. The prompt is then refused, so all 4 passes must follow.
  saver.runtime.os.while_prompt_open = [&] {
    NullWindow* window = saver.runtime.Window(saver.Form().hWnd());
    window->Click();
    window->KeyPress('x');
    window->MouseMove(10, 10);
    window->MouseMove(500, 400);
  };
  saver.stop_after_passes = 4;
  saver.at_pass = [&](Form1& form) {
    if (saver.passes == 1) saver.runtime.Window(form.hWnd())->Click();
  };
  saver.Start("/s");
  EXPECT_EQ(saver.runtime.os.password_checks, 1);
  EXPECT_EQ(saver.passes, 4);
}

TEST(StopRequests, AStopDuringTheLoadingTextsTakesEffectAfterTheFirstFrame) {
  SaverFixture saver;
  // Queued before the start; the window is looked up only when the callback runs, by which time
  // the form has one.
  saver.runtime.Post([&] { saver.runtime.Window(saver.Form().hWnd())->Click(); });
  saver.stop_after_passes = 50;
  saver.Start("/s");
  EXPECT_EQ(saver.passes, 1);
  EXPECT_EQ(saver.runtime.display.refresh_waits, 1);
}

}  // namespace
}  // namespace vortamis
