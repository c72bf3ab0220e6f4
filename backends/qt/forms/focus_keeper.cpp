#include "backends/qt/forms/focus_keeper.h"

#include <QTimer>

#include "backends/qt/x11/x11_holding.h"

namespace vortamis {

FocusKeeper::FocusKeeper(QWidget& window, X11EventRouter& router)
    : window_(&window), router_(router) {
  const auto native = static_cast<WindowHandle>(window.winId());
  watch_ = router_.Watch(native, [this, native](const X11Event& event) {
    if (event.kind == X11Event::Kind::kFocusOut && event.window == native &&
        event.detail != kX11FocusToInferior && window_) {
      // Once Qt has finished with the event that told of it.
      QTimer::singleShot(0, window_, [native] { X11TakeFocus(native); });
    }
    return false;
  });
}

FocusKeeper::~FocusKeeper() { router_.Unwatch(watch_); }

}  // namespace vortamis
