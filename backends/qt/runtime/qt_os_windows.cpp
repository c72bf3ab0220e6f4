// The window functions of QtOs: procedures and parents of our own windows, the client
// areas of any window of the display.
#include "backends/qt/runtime/qt_os.h"
#include "backends/qt/x11/x11_embedding.h"

namespace vortamis {

std::int32_t QtOs::RegisterWindowProcedure(WindowProcedure procedure) {
  return procedures_.Register(std::move(procedure));
}

std::int32_t QtOs::SetWindowLongA(WindowHandle window, std::int32_t index,
                                  std::int32_t new_value) {
  if (index != GWL_WNDPROC) return 0;
  return procedures_.Install(window, new_value);
}

std::int32_t QtOs::CallWindowProcA(std::int32_t procedure, WindowHandle window,
                                   std::uint32_t message, std::int32_t w_param,
                                   std::int32_t l_param) {
  return procedures_.Call(procedure, window, message, w_param, l_param);
}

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
