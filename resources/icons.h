#pragma once

#include "platform/rgb_picture.h"

namespace vortamis {

// The program's icon: a spider seen from above, black and two dark reds on a transparent
// ground, 32 x 32.
RgbPicture RenderApplicationIcon();
// The music button's icon: a black note on a red disc, 16 x 16.
RgbPicture RenderNoteIcon();

}  // namespace vortamis
