#pragma once

#include <cstdint>

#include "platform/rgb_picture.h"

namespace vortamis {

// The desktop's icon at the sizes of its icon theme: the scene's spider on a piece of its
// thread, drawn at each size from the scene's own figure and colours on a transparent
// ground.
RgbPicture RenderDesktopIcon(std::int32_t size_px);
// The sizes the icon theme gets, smallest first.
inline constexpr std::int32_t kDesktopIconSizesPx[] = {48, 64, 128, 256};

}  // namespace vortamis
