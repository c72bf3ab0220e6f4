#pragma once

#include <cstdint>
#include <vector>

#include "platform/directx/directx7.h"
#include "platform/rgb_picture.h"

namespace vortamis {

// A square 16-bit surface for drawing an icon on, filled with a ground colour that no
// icon uses.
DirectDrawSurface7 BlankIcon(std::int32_t size_px);
// The surface's pixels as the exact colours drawn (one of `colours`); the ground becomes
// transparent.
RgbPicture CollectIcon(DirectDrawSurface7& surface, const std::vector<std::int32_t>& colours);

}  // namespace vortamis
