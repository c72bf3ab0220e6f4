#pragma once

#include <cstdint>
#include <vector>

#include "platform/handles.h"

namespace vortamis {

// The X requests of a window that holds the screen: it watches, restacks and places itself.
// Each does nothing without an X11 connection.

// Event masks, as the X protocol numbers them.
inline constexpr std::uint32_t kX11StructureEvents = 1u << 17;     // StructureNotify
inline constexpr std::uint32_t kX11SubstructureEvents = 1u << 19;  // SubstructureNotify
inline constexpr std::uint32_t kX11VisibilityEvents = 1u << 16;    // VisibilityChange
// VisibilityNotify's states.
inline constexpr std::uint8_t kX11Unobscured = 0;
// FocusOut's and LeaveNotify's mode when a grab ended.
inline constexpr std::uint8_t kX11UngrabMode = 2;
// FocusOut's detail when the focus only moved into a window inside this one.
inline constexpr std::uint8_t kX11FocusToInferior = 2;

// Asks for these events of a window on top of what this program already asks of it (Qt's
// own choice must stay); false when there is no such window.
bool X11SelectEvents(WindowHandle window, std::uint32_t mask);
// True when a mapped window that is not one of `ours` lies above one of them among the
// children of `parent`, or when none of `ours` is a child of `parent` any more: what the
// screen shows is then not all ours.
bool X11OthersAbove(const std::vector<WindowHandle>& ours, WindowHandle parent);
// Moves and sizes a child of the root to this place when it is elsewhere; true when it
// was.
bool X11KeepPlace(WindowHandle window, int x, int y, int width, int height);
// Puts a window above its siblings.
void X11Raise(WindowHandle window);
// Gives a window the X input focus, so that keys reach it without a window manager.
void X11TakeFocus(WindowHandle window);

}  // namespace vortamis
