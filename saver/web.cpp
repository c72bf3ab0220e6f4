#include "saver/web.h"

#include <cmath>

#include "platform/number.h"

namespace vortamis {

WebPoint SpiralPoint(std::int16_t n) {
  const double radius = n;
  return WebPoint{ToInt32(std::cos(radius) * radius), ToInt32(std::sin(radius) * radius)};
}

}  // namespace vortamis
