#pragma once

#include <string>
#include <vector>

#include "platform/handles.h"

namespace vortamis {

// Adds window-manager states (_NET_WM_STATE_ABOVE, _NET_WM_STATE_SKIP_TASKBAR, ...) to a
// window: set on the window before it is mapped, requested from the manager once it is.
// Done here rather than through Qt's window flags, which make a new X window (and so a
// new handle) when they change before the window is shown.
void X11AddWindowStates(WindowHandle window, const std::vector<std::string>& state_names);

}  // namespace vortamis
