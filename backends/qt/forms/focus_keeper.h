#pragma once

#include <QPointer>
#include <QWidget>

#include "backends/qt/x11/x11_event_router.h"

namespace vortamis {

// Keys must reach the saver window, whoever put the X input focus elsewhere (an XWayland
// session's window manager leaves it on no window): while this lives, the window takes the
// focus back each time it loses it. Watching the window also means that what other clients
// send about it is not believed.
class FocusKeeper {
 public:
  FocusKeeper(QWidget& window, X11EventRouter& router);
  ~FocusKeeper();
  FocusKeeper(const FocusKeeper&) = delete;
  FocusKeeper& operator=(const FocusKeeper&) = delete;

 private:
  QPointer<QWidget> window_;
  X11EventRouter& router_;
  int watch_ = 0;
};

}  // namespace vortamis
