#pragma once

#include <cstdint>

namespace vortamis {

// The milliseconds in `count` ticks of a counter that runs `per_second` ticks a second,
// without the overflow of count * 1000, which a 3-GHz counter reaches after 71 days.
constexpr std::uint64_t CounterMilliseconds(std::uint64_t count, std::uint64_t per_second) {
  return count / per_second * 1000 + count % per_second * 1000 / per_second;
}

}  // namespace vortamis
