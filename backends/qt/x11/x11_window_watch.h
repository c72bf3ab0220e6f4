#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>

#include "platform/handles.h"

namespace vortamis {

// What another client (or the server) did to a window of ours.
enum class WindowChange {
  kUnmapped,    // unmapped, hidden or iconified
  kDestroyed,   // the X window is gone
  kUngrabbed,   // the keyboard or pointer grab on it ended
  kReparented,  // moved into another window, where it may be hidden
  kConfigured,  // moved or resized, perhaps by another client
};

// Tells at once when a window that holds the screen and the input may have lost either: it
// reads the events of Qt's own X connection as Qt receives them. The report comes from
// inside Qt's event dispatch, so it should only note the change and act once that is over.
class X11WindowWatch : public QAbstractNativeEventFilter {
 public:
  using Report = std::function<void(WindowChange)>;
  X11WindowWatch(WindowHandle window, Report report);
  ~X11WindowWatch() override;
  X11WindowWatch(const X11WindowWatch&) = delete;
  X11WindowWatch& operator=(const X11WindowWatch&) = delete;

  // The window to watch from now on (a new X window made for the same form).
  void Watch(WindowHandle window) { window_ = window; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  WindowHandle window_;
  Report report_;
};

}  // namespace vortamis
