#include "wayland/wayland_saver.h"

#include <QtGlobal>

namespace vortamis {
namespace {

ScreenHold HoldOf(WaylandRunKind kind) {
  switch (kind) {
    case WaylandRunKind::kSessionLock: return ScreenHold::kSessionLock;
    case WaylandRunKind::kFullscreenWindow: return ScreenHold::kFullscreenWindow;
    default: return ScreenHold::kLayerShell;
  }
}

}  // namespace

void WaylandSaver::KeepQtOffScreen() {
  // Qt's own Wayland windows could not hold the screen; its X windows would go to XWayland,
  // under our surfaces.
  qputenv("QT_QPA_PLATFORM", "offscreen");
}

WaylandSaver::WaylandSaver(WaylandStart& start, QtRuntime& runtime)
    : display_(*start.connection, HoldOf(start.kind),
               runtime.Windows(), [&runtime] { return runtime.Os().CursorHidden(); }) {
  runtime.UseDisplay(display_);
  runtime.Os().SetInputHeldByCompositor();
  runtime.Os().SetPasswordAcceptedListener([this] { display_.AllowUnlock(); });
}

}  // namespace vortamis
