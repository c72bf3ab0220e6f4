#pragma once

#include <cstdint>
#include <vector>

#include "platform/directx/pixels.h"

namespace vortamis {

// The drawing rules of the classic Windows calls, clipped to the buffer. Each returns a
// rectangle that holds every pixel it changed (empty when nothing was drawn); a box returns
// the box of the pixels it changed.

// From (x1, y1) toward (x2, y2); the end point itself is left out.
RECT RasterLine(const PixelBuffer& target, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                std::int32_t y2, std::uint16_t pixel);

// The two rows a box is copied from: what its edge rows and its inner rows become. Whoever
// draws boxes keeps one, so that once it has grown to the widest box, a box allocates nothing.
struct BoxRows {
  std::vector<std::uint16_t> edge;
  std::vector<std::uint16_t> inner;
};

// Corners in any order; covers columns left..right-1 and rows top..bottom-1.
RECT RasterBox(const PixelBuffer& target, std::int32_t x1, std::int32_t y1, std::int32_t x2,
               std::int32_t y2, std::uint16_t outline, std::uint16_t fill, BoxRows& rows);

// The ellipse inscribed in the same box: a pixel belongs to it when its centre lies
// inside; the pixels on its rim take the outline colour.
RECT RasterEllipse(const PixelBuffer& target, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2, std::uint16_t outline, std::uint16_t fill);

// Copies source_rect of `source` to (x, y) of `target`, clipped to both buffers.
RECT RasterCopy(const PixelBuffer& target, std::int32_t x, std::int32_t y,
                const PixelBuffer& source, const RECT& source_rect);

}  // namespace vortamis
