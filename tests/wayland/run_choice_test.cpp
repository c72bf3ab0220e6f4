// What a full-screen run does on a Wayland session, by what the compositor offers and
// whether a password is set; the platforms that show nothing; and the single-instance lock
// of a session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "backends/qt/wayland/headless_platform.h"
#include "backends/qt/wayland/instance_lock.h"
#include "backends/qt/wayland/run_choice.h"

namespace vortamis {
namespace {

TEST(WaylandRunChoice, TheStrongestHoldOfferedThatTheRunNeeds) {
  struct Case {
    bool layer_shell, input_inhibitor, session_lock, windows, password;
    WaylandRunKind expected;
  };
  const Case cases[] = {
      // A protected run locks the session where it can, else takes the overlay and the input.
      {true, true, true, true, true, WaylandRunKind::kSessionLock},
      {false, false, true, true, true, WaylandRunKind::kSessionLock},
      {true, true, false, true, true, WaylandRunKind::kLayerShell},
      // The overlay alone holds no keyboard (as on KWin): no pretending.
      {true, false, false, true, true, WaylandRunKind::kRefuse},
      {false, true, false, true, true, WaylandRunKind::kRefuse},
      // Nothing holds the screen (weston, mutter): no pretending.
      {false, false, false, true, true, WaylandRunKind::kRefuse},
      {false, false, false, false, true, WaylandRunKind::kRefuse},
      // An unprotected run needs no lock: the overlay, else a full-screen window.
      {true, false, true, true, false, WaylandRunKind::kLayerShell},
      {true, true, false, true, false, WaylandRunKind::kLayerShell},
      {false, false, true, true, false, WaylandRunKind::kFullscreenWindow},
      {false, false, false, true, false, WaylandRunKind::kFullscreenWindow},
      {false, false, false, false, false, WaylandRunKind::kQtWindow},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseWaylandRun({c.layer_shell, c.input_inhibitor, c.session_lock, c.windows},
                               c.password),
              c.expected)
        << "layer shell " << c.layer_shell << ", input inhibitor " << c.input_inhibitor
        << ", session lock " << c.session_lock << ", windows " << c.windows << ", password "
        << c.password;
  }
}

// Qt's platforms that paint only into memory would run the saver where nobody sees it; a
// list is taken by its first name, as Qt takes it.
TEST(HeadlessPlatform, OnlyAPlatformThatShowsNothingIsRefused) {
  const struct {
    const char* platform;
    bool refused;
  } cases[] = {
      {"", false},
      {"wayland", false},
      {"xcb", false},
      {"xcb;offscreen", false},
      {"offscreen", true},
      {"OffScreen", true},
      {"minimal", true},
      {"minimalegl", true},
      {"offscreen:fontengine=freetype", true},
      {"minimal;xcb", true},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> problem = HeadlessPlatformProblem(c.platform);
    EXPECT_EQ(problem.has_value(), c.refused) << c.platform;
  }
  // The line names the platform taken, without its options.
  EXPECT_NE(HeadlessPlatformProblem("offscreen:x=1").value_or("").find("\"offscreen\""),
            std::string::npos);
}

TEST(HeadlessPlatform, AskedOfTheFullScreenRunOnly) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  EXPECT_TRUE(FullScreenPlatformProblem({"/s"}));
  EXPECT_TRUE(FullScreenPlatformProblem({"/S"}));
  EXPECT_FALSE(FullScreenPlatformProblem({"/c"}));
  EXPECT_FALSE(FullScreenPlatformProblem({"/p", "1234"}));
  EXPECT_TRUE(FullScreenPlatformProblem({"-platform", "minimal", "/s"}));
  EXPECT_FALSE(FullScreenPlatformProblem({"-platform", "xcb", "/s"}));
  ::unsetenv("QT_QPA_PLATFORM");
  EXPECT_FALSE(FullScreenPlatformProblem({"/s"}));
}

TEST(InstanceLock, OneHolderAtATimeAndNoneLeftWhenItGoes) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "instance_lock";
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / "vortamis-wayland-1.lock";
  auto first = std::make_unique<InstanceLock>();
  ASSERT_TRUE(first->Take(path));
  InstanceLock second;
  EXPECT_FALSE(second.Take(path)) << "two savers in one session";
  first.reset();
  // The file stays behind, but no lock with it.
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(second.Take(path));
  // Without a runtime folder there is nothing to lock: the saver runs.
  InstanceLock nowhere;
  EXPECT_TRUE(nowhere.Take({}));
  EXPECT_TRUE(InstanceLock().Take(folder / "missing" / "x.lock"));
}

}  // namespace
}  // namespace vortamis
