#pragma once

#include <QImage>

#include "platform/directx/pixels.h"

namespace vortamis {

// A QImage over the pixels of a locked surface, without copying them; raises a
// PlatformError for a pixel layout that Qt cannot paint on.
QImage WrapPixels(const PixelBuffer& pixels);

}  // namespace vortamis
