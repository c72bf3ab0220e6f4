#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/handles.h"

namespace vortamis {

// The X display's top-level windows of every client, topmost first, with their captions
// (UTF-8), those a locked run keeps inside the Composite overlay window first. Empty when
// the program does not run on X11.
std::vector<std::pair<WindowHandle, std::string>> X11TopLevelWindows();
// The topmost of them whose caption is `caption`, compared without regard to case; 0 when
// none is.
WindowHandle X11FindTopLevel(const std::string& caption);

}  // namespace vortamis
