// The window functions of Win32Os: the real SetParent and GetClientRect.
#include "backends/win32/forms/win32_picture_box.h"
#include "backends/win32/win32_os.h"

namespace vortamis {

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
