#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/qt/wayland/instance_lock.h"
#include "backends/qt/wayland/run_choice.h"
#include "backends/qt/wayland/wayland_connection.h"

namespace vortamis {

// How a full-screen run goes on a Wayland session, decided before Qt starts.
struct WaylandStart {
  // The saver is a Wayland client of our own.
  bool Native() const {
    return kind == WaylandRunKind::kLayerShell || kind == WaylandRunKind::kSessionLock ||
           kind == WaylandRunKind::kFullscreenWindow;
  }

  WaylandRunKind kind = WaylandRunKind::kQtWindow;
  // A protected run: the screen and the input are held, not only covered.
  bool password_set = false;
  std::unique_ptr<WaylandConnection> connection;
  // "/S" on our own surfaces: held for the whole run; false when another saver holds it.
  InstanceLock instance_lock;
  bool first_instance = true;
};

// Nothing when Qt runs as ever: not a full-screen run, no compositor answers at
// WAYLAND_DISPLAY, or another platform than Wayland is asked for (QT_QPA_PLATFORM=xcb runs
// through XWayland). `arguments`: the command line without the program's path.
std::optional<WaylandStart> ChooseWaylandStart(const std::vector<std::string>& arguments);

}  // namespace vortamis
