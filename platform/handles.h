#pragma once

#include <cstdint>

namespace vortamis {

// A native window: an HWND on Windows, an X11 window id on Linux, a counter headless.
using WindowHandle = std::uintptr_t;
// An opened registry key or one of the predefined roots (0x80000000 ...).
using RegKeyHandle = std::uint32_t;

}  // namespace vortamis
