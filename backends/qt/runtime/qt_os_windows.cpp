// The window functions of QtOs: parents of our own windows, the client areas of any window
// of the display.
#include "backends/qt/runtime/qt_os.h"
#include "backends/qt/x11/x11_embedding.h"

namespace vortamis {

WindowHandle QtOs::SetParent(WindowHandle child, WindowHandle new_parent) {
  ProcedureWindow* window = procedures_.Find(child);
  return window ? window->SetParentWindow(new_parent) : 0;
}

bool QtOs::GetClientRect(WindowHandle window, RECT& rect) {
  if (const ProcedureWindow* own = procedures_.Find(window)) {
    rect = own->ClientRect();
    return true;
  }
  if (const FormWidget* form = windows_.Find(window)) {
    rect = RECT{0, 0, form->width(), form->height()};
    return true;
  }
  const std::optional<X11Size> size = X11WindowSize(window);
  if (!size) return false;
  rect = RECT{0, 0, size->width, size->height};
  return true;
}

}  // namespace vortamis
