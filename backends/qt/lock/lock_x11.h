#pragma once

#include <QRect>

#include "platform/handles.h"

namespace vortamis {

// The few X calls of the lock's own windows, on Qt's connection.

// A black child window of `parent` at `area` (the parent's pixels), unmapped; 0 on failure.
WindowHandle X11MakeBlackChild(WindowHandle parent, const QRect& area);
void X11PlaceWindow(WindowHandle window, const QRect& area);
void X11ShowWindow(WindowHandle window, bool shown);
void X11DestroyWindow(WindowHandle window);
// Where `window` lies in its parent, as the server has it.
QRect X11WindowArea(WindowHandle window);
// The root window's whole size, monitors or none.
QRect X11RootArea();

}  // namespace vortamis
