#pragma once

#include <cmath>
#include <cstdint>

namespace vortamis {

constexpr std::int32_t kTwipsPerPixelAt96Dpi = 15;

// Whole pixels for a placement in twips, forms, picture boxes and controls alike: the
// nearest pixel, a half going away from zero. Lengths that were pixels times twips per
// pixel come back exactly, and a control placed off the pixel grid lands on the pixel it
// is nearest to. A screen that tells no density counts as 96 dots per inch.
inline int TwipsToPixels(std::int32_t twips, std::int32_t twips_per_pixel) {
  const std::int32_t per_pixel = twips_per_pixel > 0 ? twips_per_pixel : kTwipsPerPixelAt96Dpi;
  return static_cast<int>(std::lround(static_cast<double>(twips) / per_pixel));
}

}  // namespace vortamis
