/*
 * Runs the saver with "/s" on a scripted runtime and checks what it asked of the system and the
 * display, from hiding the cursor to giving the display mode back. Each run is set up before
 * Start, which returns once the run is over; at_pass looks at the state during the run, and the
 * recorded calls are checked afterwards. The last two tests need no run: they check the web's
 * points and its drawing on a surface of their own.
 */
#include <gtest/gtest.h>

#include "golden.h"
#include "platform/directx/software/memory_surface.h"
#include "saver/web.h"
#include "saver_fixture.h"

namespace vortamis {
namespace {

using testing::SaverFixture;

constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr const char* kDesktop = "Control Panel\\Desktop";
constexpr const char* kUsePassword = "ScreenSaveUsePassword";

TEST(FullScreenRun, HidesTheCursorTakesTheDisplayAndGivesEverythingBack) {
  SaverFixture saver;
  // A start value the run cannot leave behind by chance: if at_pass were never called, the check
  // for -6 below would fail.
  std::int32_t cursor_while_running = 99;
  WindowHandle exclusive_while_running = 0;
  saver.at_pass = [&](Form1& form) {
    cursor_while_running = saver.runtime.os.cursor_count;
    exclusive_while_running = saver.runtime.display.exclusive_window;
    EXPECT_EQ(form.Running, kTrue);
  };
  saver.Start("/s");
  const NullRuntime& runtime = saver.runtime;

  // ShowCursor moves the count by one a call. From 0, six calls reach -6 and twelve more reach 6,
  // which makes the 18 calls expected below.
  EXPECT_EQ(cursor_while_running, -6);
  EXPECT_EQ(runtime.os.cursor_count, 6);
  EXPECT_EQ(runtime.os.show_cursor_calls, 18);
  ASSERT_EQ(runtime.os.window_pos_calls.size(), 1u);
  EXPECT_EQ(runtime.os.window_pos_calls[0].insert_after, HWND_TOPMOST);
  EXPECT_EQ(runtime.os.window_pos_calls[0].flags, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_NE(exclusive_while_running, 0u);
  EXPECT_EQ(runtime.display.exclusive_window, 0u);
  EXPECT_EQ(runtime.display.mode_changes, 1);
  EXPECT_EQ(runtime.display.mode_restores, 1);
  EXPECT_EQ(saver.passes, 3);
  EXPECT_EQ(saver.Form().Running, kFalse);
  EXPECT_FALSE(saver.Form().IsLoaded());
  EXPECT_EQ(runtime.LoadedForms(), 0);
  EXPECT_TRUE(runtime.message_boxes.empty());
}

TEST(FullScreenRun, CoversTheWholeScreenAndShowsTheLoadingTexts) {
  SaverFixture saver;
  // Twelve twips a pixel instead of the usual 15, so a fixed factor would show: 1024 pixels are
  // 12288 twips here, but would come out as 15360 with 15.
  saver.runtime.screen = ScreenMetrics{1024 * 12, 768 * 12, 12, 12};
  NullWindow* window = nullptr;
  int presents_before_first_frame = 0;
  saver.at_pass = [&](Form1& form) {
    window = saver.runtime.Window(form.hWnd());
    // The first frame has been presented by the time of this call, so one is taken off to leave
    // the presents of the loading texts.
    if (saver.passes == 1) presents_before_first_frame = saver.runtime.display.presents - 1;
    // The run starts at -15 with step 1; the first frame always moves.
    if (saver.passes == 1) {
      EXPECT_EQ(form.SpiderX, -14);
      EXPECT_EQ(form.SpiderY, 0);
      EXPECT_EQ(form.SwingStep, 1);
      EXPECT_EQ(form.FrameNo, 1);
      EXPECT_TRUE(form.LastMoveTick.has_value());
    }
  };
  saver.Start("/s");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->shown);
  EXPECT_EQ(window->left_twips, 0);
  EXPECT_EQ(window->top_twips, 0);
  EXPECT_EQ(window->width_twips, 1024 * 12);
  EXPECT_EQ(window->height_twips, 768 * 12);
  EXPECT_FALSE(window->layout.border);
  EXPECT_FALSE(window->layout.in_taskbar);

  const auto& texts = saver.runtime.display.texts;
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "Loading Screen Saver...");
  EXPECT_EQ(texts[0].x, 0);
  EXPECT_EQ(texts[0].y, 0);
  EXPECT_EQ(texts[1].text, "DirectDraw Initialized...");
  EXPECT_EQ(texts[1].y, 20);
  EXPECT_EQ(texts[0].color, kWhite);
  EXPECT_EQ(texts[1].color, kWhite);
  // Drawn on the visible surface, each is shown as it is drawn.
  EXPECT_GE(presents_before_first_frame, 2);
}

// Runs of one call collapsed into one entry, up to the first call named `last`.
std::vector<std::string> CallsUpTo(const std::vector<std::string>& calls, const std::string& last) {
  std::vector<std::string> order;
  for (const std::string& call : calls) {
    // Only neighbours are collapsed: repeated ShowCursor calls become one entry, but a call that
    // comes back after a different one is listed again.
    if (order.empty() || order.back() != call) order.push_back(call);
    // Tested after the push, so `last` itself ends the list. If it never comes, the whole
    // collapsed list is returned and the comparison shows what is there.
    if (call == last) break;
  }
  return order;
}

TEST(FullScreenRun, FirstStepsComeInTheirOrder) {
  SaverFixture saver;
  // Without this value no running flag is set, and the SystemParametersInfoA step would be missing
  // from the order.
  saver.runtime.os.SetRegString(HKEY_CURRENT_USER, kDesktop, kUsePassword, "1");
  saver.Start("/s");
  const std::vector<std::string> expected = {
      "FindWindowA",                                        // the single-instance check
      "SetWindowPos",                                       // topmost
      "RegOpenKeyExA", "RegQueryValueExA", "RegCloseKey",   // the password's use
      "GetVersionExA",                                      // the platform
      "ShowCursor",                                         // hidden
      "SystemParametersInfoA",                              // the running flag
      "Show", "Move",                                       // shown, then over the screen
      "CreateDirectX",
      "SetCooperativeLevel"};
  EXPECT_EQ(CallsUpTo(saver.runtime.calls.calls, "SetCooperativeLevel"), expected);
}

TEST(FullScreenRun, DirectDrawIsAskedForTheExactModeAndSurfaces) {
  SaverFixture saver;
  WindowHandle window = 0;
  saver.at_pass = [&](Form1& form) { window = form.hWnd(); };
  saver.Start("/s");
  const auto handle = static_cast<std::int64_t>(window);
  const auto& calls = saver.runtime.directdraw_calls;
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].name, "SetCooperativeLevel");
  EXPECT_EQ(calls[0].arguments, (std::vector<std::int64_t>{handle, 81}));
  EXPECT_EQ(calls[1].name, "SetDisplayMode");
  EXPECT_EQ(calls[1].arguments, (std::vector<std::int64_t>{640, 480, 16, 0, 0}));

  const DDSURFACEDESC2& primary = calls[2].desc;
  EXPECT_EQ(calls[2].name, "CreateSurface");
  EXPECT_EQ(primary.lFlags, 33);
  EXPECT_EQ(primary.ddsCaps.lCaps, 536);
  EXPECT_EQ(primary.lBackBufferCount, 1);
  const DDSURFACEDESC2& canvas = calls[3].desc;
  EXPECT_EQ(calls[3].name, "CreateSurface");
  EXPECT_EQ(canvas.lFlags, 7);
  EXPECT_EQ(canvas.ddsCaps.lCaps, 64);
  // The canvas is asked for with a size of its own, while the primary surface takes its size from
  // the display mode, so only its back buffer count is checked.
  EXPECT_EQ(canvas.lWidth, 640);
  EXPECT_EQ(canvas.lHeight, 480);

  // The mode is restored while the window still holds the display; only then is the cooperative
  // level set back.
  EXPECT_EQ(calls[4].name, "RestoreDisplayMode");
  EXPECT_EQ(calls[5].name, "SetCooperativeLevel");
  EXPECT_EQ(calls[5].arguments, (std::vector<std::int64_t>{handle, 8}));
  // The back buffer's description gives each frame's copy its size.
  EXPECT_EQ(saver.Form().ddsdBack.lWidth, 640);
  EXPECT_EQ(saver.Form().ddsdBack.lHeight, 480);
}

TEST(FullScreenRun, EveryFrameWaitsForTheRefreshAndAnUnchangedFramePresentsNothing) {
  SaverFixture saver;
  saver.stop_after_passes = 10;
  int presents_after_first_frame = 0;
  saver.at_pass = [&](Form1&) {
    // Taken after the one pass that moves the spider. A present in one of the nine later passes
    // would make the final count differ.
    if (saver.passes == 1) presents_after_first_frame = saver.runtime.display.presents;
  };
  saver.Start("/s");
  EXPECT_EQ(saver.runtime.display.refresh_waits, 10);
  EXPECT_EQ(saver.runtime.display.presents, presents_after_first_frame);
}

TEST(FullScreenRun, PasswordProtectionSetsAndClearsTheRunningFlag) {
  // Each row gives a platform and a stored value, with the protection expected from them. A number
  // is read from the start of the text, so " 2abc" counts as 2 and turns protection on, and so
  // does 99999, which is too large for 16 bits. On NT even "1" leaves it off, while the other two
  // platforms follow the value.
  const struct {
    std::uint32_t platform;
    const char* value;  // nullptr: no value
    bool dword;
    bool protected_run;
  } cases[] = {
      {VER_PLATFORM_WIN32_WINDOWS, nullptr, false, false},
      {VER_PLATFORM_WIN32_WINDOWS, "1", false, true},
      {VER_PLATFORM_WIN32_WINDOWS, "0", false, false},
      {VER_PLATFORM_WIN32_WINDOWS, " 2abc", false, true},
      {VER_PLATFORM_WIN32_WINDOWS, "99999", false, true},
      {VER_PLATFORM_WIN32_WINDOWS, "1", true, true},
      {VER_PLATFORM_WIN32_WINDOWS, "0", true, false},
      {VER_PLATFORM_WIN32_NT, "1", false, false},
      {VER_PLATFORM_WIN32s, "1", false, true},
  };
  for (const auto& c : cases) {
    SaverFixture saver;
    saver.runtime.os.platform_id = c.platform;
    if (c.value && c.dword) {
      saver.runtime.os.SetRegDword(HKEY_CURRENT_USER, kDesktop, kUsePassword,
                                   static_cast<std::uint32_t>(std::atoi(c.value)));
    } else if (c.value) {
      saver.runtime.os.SetRegString(HKEY_CURRENT_USER, kDesktop, kUsePassword, c.value);
    }
    bool flag_while_running = false;
    saver.at_pass = [&](Form1& form) {
      flag_while_running = saver.runtime.os.screensaver_running;
      EXPECT_EQ(form.PasswordProtected(), c.protected_run);
    };
    saver.Start("/s");
    const auto& calls = saver.runtime.os.spi_calls;
    // A std::string cannot be built from a null pointer, so the row without a value gets a text of
    // its own.
    SCOPED_TRACE(std::string(c.value ? c.value : "(none)") + " on platform " +
                 std::to_string(c.platform));
    EXPECT_EQ(flag_while_running, c.protected_run);
    EXPECT_FALSE(saver.runtime.os.screensaver_running);
    // A protected run sets the flag once and clears it once; an unprotected one must not touch it
    // at all.
    ASSERT_EQ(calls.size(), c.protected_run ? 2u : 0u);
    if (c.protected_run) {
      EXPECT_EQ(calls[0].action, SPI_SETSCREENSAVERRUNNING);
      EXPECT_EQ(calls[0].param, 1u);
      EXPECT_EQ(calls[1].param, 0u);
    }
  }
}

TEST(FullScreenRun, MissingDirectXIsToldWithTheCursorStillHidden) {
  SaverFixture saver;
  saver.runtime.directx_missing = true;
  // Protection is on so that the flag is set before DirectX is found missing; the check that it
  // ends up cleared would otherwise prove nothing.
  saver.runtime.os.SetRegString(HKEY_CURRENT_USER, kDesktop, kUsePassword, "1");
  saver.Start("/s");
  const NullRuntime& runtime = saver.runtime;
  ASSERT_EQ(runtime.message_boxes.size(), 1u);
  EXPECT_EQ(runtime.message_boxes[0].text,
            "Can't initialize DirectX. You must have DirectX 7 or above istalled.");
  EXPECT_EQ(runtime.message_boxes[0].title, "DirectX missing");
  EXPECT_EQ(runtime.message_boxes[0].style, MB_ICONINFORMATION);
  EXPECT_EQ(runtime.message_boxes[0].cursor_count, -6);
  EXPECT_EQ(runtime.os.cursor_count, 6);
  EXPECT_EQ(runtime.display.mode_changes, 0);
  // No events were processed, so the run ended before its frame loop.
  EXPECT_EQ(runtime.do_events_calls, 0);
  EXPECT_FALSE(runtime.os.screensaver_running);
  EXPECT_EQ(runtime.LoadedForms(), 0);
}

TEST(FullScreenRun, ErrorsInTheSetUpOrInAFrameEndTheRunSilently) {
  struct Failure {
    const char* what;
    void (*arrange)(NullRuntime&);
    // The passes expected before the error. Refresh waits count from 0, so failing at wait 1 lets
    // the first frame through and stops the second, which gives 1.
    int frames_drawn;
  };
  const Failure failures[] = {
      {"display mode refused", [](NullRuntime& r) { r.display.refuse_mode = true; }, 0},
      {"unknown window", [](NullRuntime& r) { r.display.known_windows = {0xDEAD}; }, 0},
      {"surface lost in the second frame", [](NullRuntime& r) { r.display.fail_at_refresh_wait = 1; }, 1},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.what);
    SaverFixture saver;
    // Far more passes than a row can reach, so it is the error that ends the run and not the
    // fixture's own stop.
    saver.stop_after_passes = 1000;
    saver.runtime.os.SetRegString(HKEY_CURRENT_USER, kDesktop, kUsePassword, "1");
    failure.arrange(saver.runtime);
    saver.Start("/s");
    const NullRuntime& runtime = saver.runtime;
    EXPECT_EQ(saver.passes, failure.frames_drawn);
    EXPECT_TRUE(runtime.message_boxes.empty());
    EXPECT_EQ(runtime.os.cursor_count, 6);
    EXPECT_FALSE(runtime.os.screensaver_running);
    // The error exit still clears the flag: one call set it, the other took it back.
    EXPECT_EQ(runtime.os.spi_calls.size(), 2u);
    EXPECT_EQ(saver.Form().Running, kFalse);
    EXPECT_EQ(runtime.LoadedForms(), 0);
    // The error exit skips the restore; releasing the DirectDraw object brings it.
    EXPECT_EQ(runtime.display.mode_restores, 0);
    // The runtime belongs to the fixture and not to the program, so the reference to it stays
    // valid after this.
    saver.program.reset();
    EXPECT_EQ(runtime.display.mode_restores, runtime.display.mode_changes);
  }
}

TEST(Web, SpiralPointsAsTheyAreDrawn) {
  // The points fit n * cos(n) and n * sin(n), with n in radians and both rounded to the nearest
  // whole number. For n = 2 that is -0.83 and 1.82, giving {-1, 2}.
  const WebPoint first[] = {{0, 0}, {1, 1}, {-1, 2}, {-3, 0}, {-3, -3}, {1, -5}, {6, -2}, {5, 5}};
  for (std::int16_t n = 0; n < 8; ++n) EXPECT_EQ(SpiralPoint(n), first[n]) << n;
  EXPECT_EQ(SpiralPoint(399), (WebPoint{-399, -7}));
  EXPECT_EQ(SpiralPoint(400), (WebPoint{-210, -340}));
}

TEST(Web, CanvasAfterTheWebIsDrawn) {
  NullDisplay display;
  DirectDrawSurface7 canvas(std::make_shared<MemorySurface>(&display, 640, 480, kRgb565));
  canvas.SetForeColor(kWhite);
  // DrawWeb changes these three in place, so they are variables and their final values can be
  // checked.
  std::int16_t x = 0, y = 0, point_no = 0;
  DrawWeb(canvas, x, y, point_no);
  EXPECT_EQ(x, -210);
  EXPECT_EQ(y, -340);
  // Point 400 is the last one drawn, as x and y show; the counter has gone one past it.
  EXPECT_EQ(point_no, 401);

  const PixelBuffer pixels = canvas.Backend().Lock();
  EXPECT_TRUE(testing::MatchesGolden(testing::ToPicture(pixels), "web_canvas"))
      << "regenerate with: VORTAMIS_UPDATE_GOLDEN=1 build/linux/tests/vortamis_core_tests";
  // The spiral's centre is the top-left corner; only white is drawn on black.
  EXPECT_EQ(pixels.Row(0)[0], 0xFFFF);
  EXPECT_EQ(pixels.Row(479)[639], 0);
  for (int row = 0; row < 480; ++row) {
    for (int column = 0; column < 640; ++column) {
      const std::uint16_t pixel = pixels.Row(row)[column];
      // ASSERT leaves the test at the first wrong pixel instead of reporting up to 307200 of them.
      ASSERT_TRUE(pixel == 0 || pixel == 0xFFFF);
    }
  }
}

}  // namespace
}  // namespace vortamis
