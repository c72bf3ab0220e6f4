#pragma once

#include "platform/rgb_picture.h"

namespace vortamis {

// The still picture of the preview and the configuration dialog: the spider at rest on
// its thread, cut from the scene and drawn in the picture's own colours. 153 x 110.
RgbPicture RenderStillPicture();

}  // namespace vortamis
