#pragma once

#include <cstdint>

namespace vortamis {

struct WebPoint {
  std::int32_t x;
  std::int32_t y;
  friend bool operator==(const WebPoint&, const WebPoint&) = default;
};

// The n-th point of the web's spiral: n radians round, n pixels out from the canvas's
// top-left corner, each coordinate rounded half to even.
WebPoint SpiralPoint(std::int16_t n);

}  // namespace vortamis
