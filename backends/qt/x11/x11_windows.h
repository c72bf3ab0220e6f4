#pragma once

#include "platform/handles.h"

namespace vortamis {

// Sends what is queued for the X server now.
void X11Flush();
// Returns once the X server has carried out every request sent so far: what was drawn is
// on the screen then.
void X11Sync();

// True for the root window of any screen of the display.
bool X11IsRootWindow(WindowHandle window);
// The root window of the screen a window is on; 0 when there is no such window.
WindowHandle X11RootOfWindow(WindowHandle window);

// Maps one of our windows again and puts it above every other. For a window that no
// window manager manages, this takes effect at once.
void X11MapRaised(WindowHandle window);
// Makes one of our windows a top-level window again, where it was on its screen.
void X11ReparentToRoot(WindowHandle window);
// The server clears what is exposed of `window` to black by itself, even while we are
// busy, and no client-side pixels are needed for it. False where there is no such window.
bool X11SetBlackBackground(WindowHandle window);

}  // namespace vortamis
