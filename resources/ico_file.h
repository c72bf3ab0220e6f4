#pragma once

#include <cstdint>
#include <vector>

#include "platform/rgb_picture.h"

namespace vortamis {

// The picture as an icon file: one image, 8 bits per pixel over a 256-colour palette
// holding the picture's colours, and a mask where its opacity is 0.
std::vector<std::uint8_t> EncodeIcoFile(const RgbPicture& picture);

}  // namespace vortamis
