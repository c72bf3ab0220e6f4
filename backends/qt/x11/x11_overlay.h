#pragma once

#include <cstdint>

#include "platform/handles.h"

namespace vortamis {

// The Composite overlay window: above every child of the root, and never redirected, so the
// windows that hold the screen live inside it where the server has Composite. Another
// client's redirect of the root's children, or its paint on the overlay, then cannot show
// through them. Each does nothing without an X11 connection.

// Takes the overlay window of `root` for this client (the server maps it while anyone holds
// it); 0 without Composite 0.3 or later.
WindowHandle X11TakeOverlay(WindowHandle root);
void X11ReleaseOverlay(WindowHandle overlay);

// True while a compositing manager runs on the screen of `root` (it owns the screen's
// _NET_WM_CM_Sn selection). It paints the overlay window over whatever lies inside it, so
// the saver's windows must then be among the root's children, which it draws.
bool X11CompositorRuns(WindowHandle root);
// The same in two steps, for one who asks often: the selection's atom, looked up once, and
// whether anyone owns it now.
std::uint32_t X11CompositorSelection(WindowHandle root);
bool X11SelectionOwned(std::uint32_t selection);

// True while another client has redirected the window off the screen (Composite): the
// server then names a pixmap for its contents, which it refuses for a window drawn on the
// screen.
bool X11Redirected(WindowHandle window);

// Makes `window` a child of `parent` at (x, y).
void X11ReparentTo(WindowHandle window, WindowHandle parent, int x, int y);
// The window's parent; 0 when there is no such window.
WindowHandle X11ParentOf(WindowHandle window);
bool X11Viewable(WindowHandle window);

// Ends the events of `mask` that this program asked for.
void X11UnselectEvents(WindowHandle window, std::uint32_t mask);

}  // namespace vortamis
