#pragma once

#include <cstdint>
#include <vector>

#include "platform/rgb_picture.h"

namespace vortamis {

// The picture as a PNG file: 8-bit RGBA, opaque where the picture has no opacity.
std::vector<std::uint8_t> EncodePngFile(const RgbPicture& picture);

}  // namespace vortamis
