#pragma once

#include <cstdint>
#include <vector>

namespace vortamis {

// A picture of 8-bit red, green, blue triples, top row first.
struct RgbPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> rgb;

  friend bool operator==(const RgbPicture&, const RgbPicture&) = default;
};

}  // namespace vortamis
