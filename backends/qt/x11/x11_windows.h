#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/handles.h"

namespace vortamis {

// The X display's top-level windows of every client, topmost first, with their captions
// (UTF-8), those a locked run keeps inside the Composite overlay window first. Empty when
// the program does not run on X11.
std::vector<std::pair<WindowHandle, std::string>> X11TopLevelWindows();

// Adds window-manager states (_NET_WM_STATE_ABOVE, _NET_WM_STATE_SKIP_TASKBAR, ...) to a
// window: set on the window before it is mapped, requested from the manager once it is.
// Done here rather than through Qt's window flags, which make a new X window (and so a
// new handle) when they change before the window is shown.
void X11AddWindowStates(WindowHandle window, const std::vector<std::string>& state_names);

// Sends what is queued for the X server now.
void X11Flush();
// Returns once the X server has carried out every request sent so far: what was drawn is
// on the screen then.
void X11Sync();

// Puts 32-bit pixels (0xffRRGGBB, native byte order) into a window at (x, y), past the
// toolkit; does nothing where the window's visual is not 24-bit true colour.
void X11PutPixels(WindowHandle window, const std::uint32_t* pixels, int width, int height,
                  int stride_bytes, int x, int y);

// True for the root window of any screen of the display.
bool X11IsRootWindow(WindowHandle window);
// The root window of the screen a window is on; 0 when there is no such window.
WindowHandle X11RootOfWindow(WindowHandle window);

// Maps one of our windows again and puts it above every other. For a window that no
// window manager manages, this takes effect at once.
void X11MapRaised(WindowHandle window);
// Makes one of our windows a top-level window again, where it was on its screen.
void X11ReparentToRoot(WindowHandle window);

}  // namespace vortamis
