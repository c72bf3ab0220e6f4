// The window functions of Win32Os: subclassing through our procedure table, and the real
// SetParent and GetClientRect.
#include "backends/win32/forms/win32_picture_box.h"
#include "backends/win32/win32_os.h"

namespace vortamis {

std::int32_t Win32Os::RegisterWindowProcedure(WindowProcedure procedure) {
  return procedures_.Register(std::move(procedure));
}

std::int32_t Win32Os::SetWindowLongA(WindowHandle window, std::int32_t index,
                                     std::int32_t new_value) {
  // Only the window procedure can be replaced. Another index changes nothing and returns 0, the
  // value SetWindowLong uses for failure.
  if (index != GWL_WNDPROC) return 0;
  return procedures_.Install(ToHwnd(window), new_value);
}

std::int32_t Win32Os::CallWindowProcA(std::int32_t procedure, WindowHandle window,
                                      std::uint32_t message, std::int32_t w_param,
                                      std::int32_t l_param) {
  // The number is resolved by the table, not handed to the system's CallWindowProc as an address.
  return procedures_.Call(procedure, ToHwnd(window), message, w_param, l_param);
}

WindowHandle Win32Os::SetParent(WindowHandle child, WindowHandle new_parent) {
  // A picture box handles its own change of parent, so it is looked for first; other windows go
  // straight to the system call.
  if (Win32PictureBox* box = Win32PictureBox::Of(ToHwnd(child))) {
    return FromHwnd(box->SetParentWindow(ToHwnd(new_parent)));
  }
  return FromHwnd(::SetParent(ToHwnd(child), ToHwnd(new_parent)));
}

bool Win32Os::GetClientRect(WindowHandle window, RECT& rect) {
  ::RECT client{};
  if (!::GetClientRect(ToHwnd(window), &client)) return false;
  // Copied field by field because the contract's RECT is a separate type from the platform's. On
  // failure rect keeps its old values.
  rect = RECT{client.left, client.top, client.right, client.bottom};
  return true;
}

}  // namespace vortamis
