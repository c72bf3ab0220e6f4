#pragma once

#include <map>
#include <string>

#include "backends/qt/x11/x11_event_router.h"
#include "platform/handles.h"
#include "platform/held_error.h"

namespace vortamis {

class FormWidget;

// The form windows of this process by handle, the router of their X events, and the error
// that a handler raised while Qt dispatched its event: exceptions must not cross Qt's event
// loop, so the error waits here and is raised again once Qt has returned to us.
class FormWindows {
 public:
  void Add(WindowHandle handle, FormWidget* widget) { widgets_[handle] = widget; }
  void Remove(WindowHandle handle) { widgets_.erase(handle); }
  FormWidget* Find(WindowHandle handle) const;
  // Compared without regard to case; 0 when no form has the caption.
  WindowHandle FindByCaption(const std::string& caption) const;

  HeldError& Errors() { return held_error_; }
  // The display reads the pointer itself (a Wayland client of our own): the toolkit's
  // cursor is not where the pointer rests, so it gives no first position.
  void TakePointerFromDisplay() { pointer_from_display_ = true; }
  bool PointerFromDisplay() const { return pointer_from_display_; }

  X11EventRouter& Router() { return router_; }

 private:
  X11EventRouter router_;
  std::map<WindowHandle, FormWidget*> widgets_;
  HeldError held_error_;
  bool pointer_from_display_ = false;
};

}  // namespace vortamis
