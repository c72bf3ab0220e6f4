// What a full-screen run does on a Wayland session, by what the compositor offers and
// whether a password is set; and the single-instance lock of a session.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "backends/qt/wayland/instance_lock.h"
#include "backends/qt/wayland/run_choice.h"

namespace vortamis {
namespace {

TEST(WaylandRunChoice, TheStrongestHoldOfferedThatTheRunNeeds) {
  struct Case {
    bool layer_shell, session_lock, windows, password;
    WaylandRunKind expected;
  };
  const Case cases[] = {
      // A protected run locks the session where it can, else takes the overlay.
      {true, true, true, true, WaylandRunKind::kSessionLock},
      {false, true, true, true, WaylandRunKind::kSessionLock},
      {true, false, true, true, WaylandRunKind::kLayerShell},
      // Nothing holds the screen: no pretending.
      {false, false, true, true, WaylandRunKind::kRefuse},
      {false, false, false, true, WaylandRunKind::kRefuse},
      // An unprotected run needs no lock: the overlay, else a full-screen window.
      {true, true, true, false, WaylandRunKind::kLayerShell},
      {false, true, true, false, WaylandRunKind::kFullscreenWindow},
      {false, false, true, false, WaylandRunKind::kFullscreenWindow},
      {false, false, false, false, WaylandRunKind::kQtWindow},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseWaylandRun({c.layer_shell, c.session_lock, c.windows}, c.password), c.expected)
        << "layer shell " << c.layer_shell << ", session lock " << c.session_lock
        << ", windows " << c.windows << ", password " << c.password;
  }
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
