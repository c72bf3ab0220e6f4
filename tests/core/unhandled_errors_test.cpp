/*
 * Makes chosen calls or event handlers throw and checks how the program ends. The outcome depends
 * on where the error strikes: missing DirectX gives a message and status 0, an error from the
 * display's set-up on ends the run silently with status 0, a music failure leaves the run going,
 * and an error that nothing handles gives status 1. Failures are injected through hooks that
 * receive the text of each call and may throw, and each case gets a fresh fixture, so no state
 * carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <stdexcept>

#include "saver_fixture.h"

namespace vortamis {
namespace {

using testing::SaverFixture;

constexpr const char* kDesktop = "Control Panel\\Desktop";
constexpr const char* kUsePassword = "ScreenSaveUsePassword";

// Both helpers throw standard exceptions that carry no error number, so the handling under test
// cannot depend on one.
[[noreturn]] void ThrowBadAlloc() { throw std::bad_alloc(); }
[[noreturn]] void ThrowToolkitError() { throw std::runtime_error("toolkit failure"); }

TEST(UnhandledErrors, MissingDirectXIsToldWhateverTheErrorsNumber) {
  const struct {
    const char* what;
    void (*arrange)(NullRuntime&);
  } failures[] = {
      {"the usual number", [](NullRuntime& r) { r.directx_missing = true; }},
      {"number 0, as a last error of 0 gives",
       [](NullRuntime& r) {
         r.directx_missing = true;
         // A number of 0 could be mistaken for "no error"; the failure must still be told.
         r.directx_missing_error = 0;
       }},
      {"an allocation failure",
       [](NullRuntime& r) {
         r.calls.on_call = [](const std::string& call) {
           if (call == "CreateDirectX") ThrowBadAlloc();
         };
       }},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.what);
    SaverFixture saver;
    failure.arrange(saver.runtime);
    EXPECT_EQ(saver.Run("/s", [] {}), 0);
    ASSERT_EQ(saver.runtime.message_boxes.size(), 1u);
    EXPECT_EQ(saver.runtime.message_boxes[0].title, "DirectX missing");
    // The failure has to come before the display is touched, so there is no mode to restore.
    EXPECT_EQ(saver.runtime.display.mode_changes, 0);
    EXPECT_EQ(saver.runtime.os.cursor_count, 6);
    EXPECT_EQ(saver.runtime.LoadedForms(), 0);
  }
}

// From the display's set-up on, every error ends the run through its closing steps.
TEST(UnhandledErrors, AnyErrorOfTheSetUpOrAFrameTakesTheRunsErrorExit) {
  const struct {
    const char* what;
    const char* failing_call;  // nullptr: the frame's event processing fails
    int frames_drawn;
  } failures[] = {
      {"allocation failure in the display mode", "SetDisplayMode", 0},
      {"allocation failure in a surface", "CreateSurface", 0},
      {"toolkit failure in a frame's events", nullptr, 1},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.what);
    SaverFixture saver;
    // Far above the expected 0 or 1 frames: a run that swallowed the error would go on drawing and
    // fail the check of the passes.
    saver.stop_after_passes = 1000;
    saver.runtime.os.SetRegString(HKEY_CURRENT_USER, kDesktop, kUsePassword, "1");
    if (failure.failing_call) {
      const std::string failing = failure.failing_call;
      // Throws at every such call, not just the first, so the closing steps must get through
      // without needing it to succeed.
      saver.runtime.calls.on_call = [failing](const std::string& call) {
        if (call == failing) ThrowBadAlloc();
      };
    } else {
      saver.at_pass = [](Form1&) { ThrowToolkitError(); };
    }
    EXPECT_EQ(saver.Run("/s", [] {}), 0);
    EXPECT_EQ(saver.passes, failure.frames_drawn);
    EXPECT_TRUE(saver.runtime.message_boxes.empty());
    EXPECT_EQ(saver.Form().Running, kFalse);
    EXPECT_FALSE(saver.runtime.os.screensaver_running);
    // Together with the flag above, this shows that the system is told of the end as well as of
    // the start: a skipped closing call would change the count.
    EXPECT_EQ(saver.runtime.os.spi_calls.size(), 2u);
    EXPECT_EQ(saver.runtime.os.cursor_count, 6);
    EXPECT_EQ(saver.runtime.LoadedForms(), 0);
  }
}

TEST(UnhandledErrors, MusicSetUpFailuresOfAnyKindLeaveTheRunGoing) {
  const struct {
    const char* failing_call;
    std::int16_t music_on;  // a failure up to the sound device turns the music off
  } failures[] = {
      {"DirectSoundCreate", kFalse},
      {"SetPort -1 80", kTrue},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.failing_call);
    SaverFixture saver;
    const std::string failing = failure.failing_call;
    // The music backend has a hook of its own, apart from the one for the runtime's other calls.
    saver.runtime.music.on_call = [failing](const std::string& call) {
      if (call == failing) ThrowBadAlloc();
    };
    EXPECT_EQ(saver.Run("/s", [] {}), 0);
    const auto& calls = saver.runtime.music.calls;
    // Proves that the failing call was really reached; without this, a text that matches no call
    // would let the test pass with no failure at all.
    EXPECT_NE(std::find(calls.begin(), calls.end(), failing), calls.end());
    // No pass limit is set here, so the run must reach the fixture's own length despite the
    // failure.
    EXPECT_EQ(saver.passes, 3);
    EXPECT_EQ(saver.Form().MusicOn, failure.music_on);
  }
}

// What leaves a routine without a handler ends the program with status 1, through the
// common exit when the load event did not reach it.
TEST(UnhandledErrors, WhatNoRoutineHandlesEndsTheProgramWithStatusOne) {
  const struct {
    const char* what;
    const char* command_line;
    const char* failing_call;  // nullptr: the event loop fails
  } failures[] = {
      {"toolkit failure while the saver window shows", "/s", "Show"},
      {"allocation failure while the cursor hides", "/s", "ShowCursor"},
      {"allocation failure in the single-instance check", "/s", "FindWindowA"},
      {"toolkit failure in the dialog's event loop", "/c", nullptr},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.what);
    SaverFixture saver;
    std::function<void()> event_loop = [] {};
    if (failure.failing_call) {
      const std::string failing = failure.failing_call;
      bool failed = false;
      // Fails the first matching call only. The way out may make the same call again, as with
      // ShowCursor, and that one has to succeed for the cursor to come back. The lambda is mutable
      // because it keeps the flag in its own copy; the local variable stays false.
      saver.runtime.calls.on_call = [failing, failed](const std::string& call) mutable {
        if (call != failing || failed) return;
        failed = true;
        ThrowToolkitError();
      };
    } else {
      event_loop = [] { ThrowToolkitError(); };
    }
    // The event loop passed in does nothing unless it is the part that fails, so in the "/s" cases
    // the status comes from the failing call alone.
    EXPECT_EQ(saver.Run(failure.command_line, event_loop), 1);
    EXPECT_FALSE(saver.Form().IsLoaded());
    // Shown again once, however far the run had gone.
    EXPECT_EQ(saver.runtime.os.cursor_count, 6);
  }
}

}  // namespace
}  // namespace vortamis
