#pragma once

#include <cstdint>

#include "platform/rgb_picture.h"

namespace vortamis {

// The program's icon: a spider seen from above, black and two dark reds on a transparent
// ground, 32 x 32; other sizes (the icon file's 16 and 48) draw the same picture scaled.
RgbPicture RenderApplicationIcon(std::int32_t size_px = 32);
// The sizes of the program's icon file, smallest first.
inline constexpr std::int32_t kIconFileSizesPx[] = {16, 32, 48};
// The music button's icon: a black note on a red disc, 16 x 16.
RgbPicture RenderNoteIcon();

}  // namespace vortamis
