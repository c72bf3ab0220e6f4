#pragma once

#include <cstdint>
#include <optional>

#include "platform/handles.h"

namespace vortamis {

struct X11Size {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The size of any window of the display, ours or another program's; nothing when no such
// window exists. The request is checked, so a wrong id costs nothing but the answer.
std::optional<X11Size> X11WindowSize(WindowHandle window);

// Asks for a window's structure events, its destruction and resizes among them, on top of
// what this program already asks of it; false when there is no such window.
bool X11WatchStructure(WindowHandle window);

// The root window of the default screen; 0 without an X11 connection.
WindowHandle X11RootWindow();

// The atoms of the close request (WM_PROTOCOLS with WM_DELETE_WINDOW), asked for once.
struct X11CloseAtoms {
  std::uint32_t protocols = 0;
  std::uint32_t delete_window = 0;
};
X11CloseAtoms X11InternCloseAtoms();

}  // namespace vortamis
