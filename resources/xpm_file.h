#pragma once

#include <string>

#include "platform/rgb_picture.h"

namespace vortamis {

// The picture as an XPM image, the text form desktop icon themes take; pixels whose
// opacity is 0 are transparent.
std::string EncodeXpmFile(const RgbPicture& picture, const std::string& name);

}  // namespace vortamis
