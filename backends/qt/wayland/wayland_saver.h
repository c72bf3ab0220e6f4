#pragma once

#include "backends/qt/runtime/qt_runtime.h"
#include "backends/qt/wayland/wayland_display.h"
#include "backends/qt/wayland/wayland_start.h"

namespace vortamis {

// The full-screen run as a Wayland client of our own: overlay surfaces hold every output
// and take the input; the forms stay Qt's, on its offscreen platform.
class WaylandSaver {
 public:
  // Before the QApplication is made.
  static void KeepQtOffScreen();
  // Both outlive the saver; `start` is a native one.
  WaylandSaver(WaylandStart& start, QtRuntime& runtime);
  ~WaylandSaver();
  WaylandSaver(const WaylandSaver&) = delete;
  WaylandSaver& operator=(const WaylandSaver&) = delete;

  // Another locker held the session: the run did not take place.
  bool Refused() const { return display_.Refused(); }

 private:
  QtRuntime& runtime_;
  WaylandDisplay display_;
};

}  // namespace vortamis
