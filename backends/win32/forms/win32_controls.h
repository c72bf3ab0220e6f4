#pragma once

#include <memory>

#include "backends/win32/win32_api.h"
#include "platform/held_error.h"

namespace vortamis {

// A label, text box, tick box, push button or image as a child window of its form, placed
// in pixels from the twips of its layout. Its notifications come through a subclass of the
// form's window; the controls' order among the form's children follows their tab indices.
std::unique_ptr<NativeControl> CreateWin32Control(HWND form, const ControlSpec& layout,
                                                  ControlEvents& events,
                                                  const ScreenMetrics& screen,
                                                  HeldError& held_error);

// Tab, Enter, Escape and access keys for forms that have controls. True when the message
// was taken.
bool TakeDialogMessage(MSG& message);

// The window style of a form: a tool window with only a close box and a sizable frame,
// or the plain kinds; and the outer size for a client area in pixels.
DWORD FormStyle(const WindowSpec& layout);
DWORD FormExStyle(const WindowSpec& layout);
SIZE FormOuterSize(const WindowSpec& layout, int client_width_px, int client_height_px);
// The form's icon from its picture, destroyed with the window.
void ApplyFormIcon(HWND form, const WindowSpec& layout);

}  // namespace vortamis
