/*
 * Walks a spiral whose angle and radius both grow with the point number, joining neighbouring
 * points by straight lines.
 */
#include "saver/web.h"

#include <cmath>

#include "platform/number.h"

namespace vortamis {

WebPoint SpiralPoint(std::int16_t n) {
  const double radius = n;
  return WebPoint{ToInt32(std::cos(radius) * radius), ToInt32(std::sin(radius) * radius)};
}

void DrawWeb(DirectDrawSurface7& canvas, std::int16_t& previous_x, std::int16_t& previous_y,
             std::int16_t& point_no) {
  for (point_no = 0; point_no <= 400; ++point_no) {
    const WebPoint point = SpiralPoint(point_no);
    // Point 0 is the origin, so the first line runs there from the caller's stored point.
    canvas.DrawLine(previous_x, previous_y, point.x, point.y);
    previous_x = static_cast<std::int16_t>(point.x);
    previous_y = static_cast<std::int16_t>(point.y);
  }
}

}  // namespace vortamis
