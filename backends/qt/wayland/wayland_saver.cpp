#include "wayland/wayland_saver.h"

#include <QtGlobal>

namespace vortamis {

void WaylandSaver::KeepQtOffScreen() {
  // Qt's own Wayland windows could not hold the screen; its X windows would go to XWayland,
  // under our surfaces.
  qputenv("QT_QPA_PLATFORM", "offscreen");
}

WaylandSaver::WaylandSaver(WaylandConnection& connection, QtRuntime& runtime)
    : display_(connection, runtime.Windows(),
               [&runtime] { return runtime.Os().CursorHidden(); }) {
  runtime.UseDisplay(display_);
  runtime.Os().SetInputHeldByCompositor();
}

}  // namespace vortamis
