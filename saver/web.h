#pragma once

#include <cstdint>

#include "platform/directx/directx7.h"

namespace vortamis {

struct WebPoint {
  std::int32_t x;
  std::int32_t y;
  friend bool operator==(const WebPoint&, const WebPoint&) = default;
};

// The n-th point of the web's spiral: n radians round, n pixels out from the canvas's
// top-left corner, each coordinate rounded half to even.
WebPoint SpiralPoint(std::int16_t n);

// Draws the web's 401 segments in the surface's fore colour. The previous point and the
// point number are kept in the caller's variables, which end at the last point and 401.
void DrawWeb(DirectDrawSurface7& canvas, std::int16_t& previous_x, std::int16_t& previous_y,
             std::int16_t& point_no);

}  // namespace vortamis
