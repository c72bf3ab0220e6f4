#pragma once

#include "qt_runtime.h"
#include "wayland/layer_display.h"
#include "wayland/wayland_connection.h"

namespace vortamis {

// The full-screen run as a Wayland client of our own: overlay surfaces hold every output
// and take the input; the forms stay Qt's, on its offscreen platform.
class WaylandSaver {
 public:
  // Before the QApplication is made.
  static void KeepQtOffScreen();
  // Both outlive the saver.
  WaylandSaver(WaylandConnection& connection, QtRuntime& runtime);

 private:
  LayerDisplay display_;
};

}  // namespace vortamis
