#pragma once

#include <cstdint>

#include "platform/handles.h"

namespace vortamis {

// Puts 32-bit pixels (0xffRRGGBB, native byte order) into a window at (x, y), past the
// toolkit; does nothing where the window's visual is not 24-bit true colour.
void X11PutPixels(WindowHandle window, const std::uint32_t* pixels, int width, int height,
                  int stride_bytes, int x, int y);

}  // namespace vortamis
