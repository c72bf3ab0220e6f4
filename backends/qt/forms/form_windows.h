#pragma once

#include <exception>
#include <map>
#include <string>

#include "platform/handles.h"

namespace vortamis {

class FormWidget;

// The form windows of this process by handle, and an error that a handler raised while
// Qt dispatched its event: exceptions must not cross Qt's event loop, so the error waits
// here and is raised again once Qt has returned to us.
class FormWindows {
 public:
  void Add(WindowHandle handle, FormWidget* widget) { widgets_[handle] = widget; }
  void Remove(WindowHandle handle) { widgets_.erase(handle); }
  FormWidget* Find(WindowHandle handle) const;
  // Compared without regard to case; 0 when no form has the caption.
  WindowHandle FindByCaption(const std::string& caption) const;

  void ParkError(std::exception_ptr error) {
    if (!parked_) parked_ = error;
  }
  bool HasParkedError() const { return parked_ != nullptr; }
  void RethrowParked();

 private:
  std::map<WindowHandle, FormWidget*> widgets_;
  std::exception_ptr parked_;
};

}  // namespace vortamis
