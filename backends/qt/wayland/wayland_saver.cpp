#include "backends/qt/wayland/wayland_saver.h"

#include <QtGlobal>

#include "backends/qt/forms/form_windows.h"
#include "backends/qt/qt_os.h"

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
               runtime.Windows(), [&runtime] { return runtime.LinuxOs().CursorHidden(); }) {
  runtime.UseDisplay(display_);
  runtime.LinuxOs().SetInputHeldByCompositor();
  runtime.LinuxOs().SetPasswordAcceptedListener([this] { display_.AllowUnlock(); });
}

}  // namespace vortamis
