#pragma once

#include <cstdint>
#include <vector>

namespace vortamis {

// A picture of 8-bit red, green, blue triples, top row first; icons add one opacity byte
// per pixel (0 transparent, 255 opaque), other pictures leave it empty.
struct RgbPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> rgb;
  std::vector<std::uint8_t> alpha;

  friend bool operator==(const RgbPicture&, const RgbPicture&) = default;
};

}  // namespace vortamis
