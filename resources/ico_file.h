#pragma once

#include <cstdint>
#include <vector>

#include "platform/rgb_picture.h"

namespace vortamis {

// The pictures as one icon file, an image each in the order given: 8 bits per pixel over a
// 256-colour palette holding the picture's colours, and a mask where its opacity is 0.
std::vector<std::uint8_t> EncodeIcoFile(const std::vector<RgbPicture>& pictures);
// The picture as an icon file of one image.
std::vector<std::uint8_t> EncodeIcoFile(const RgbPicture& picture);

}  // namespace vortamis
