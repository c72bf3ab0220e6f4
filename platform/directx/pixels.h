#pragma once

#include <cstdint>

#include "platform/directx/types.h"

namespace vortamis {

// A colour as the drawing calls take it: red + 256 * green + 65536 * blue.
constexpr std::int32_t Rgb(std::int32_t red, std::int32_t green, std::int32_t blue) {
  return red + 256 * green + 65536 * blue;
}

inline constexpr std::int32_t kBlack = 0;
inline constexpr std::int32_t kWhite = Rgb(255, 255, 255);

// A 16-bit pixel layout, given by its channel masks.
struct PixelFormat {
  std::uint16_t red_mask = 0;
  std::uint16_t green_mask = 0;
  std::uint16_t blue_mask = 0;

  friend bool operator==(const PixelFormat&, const PixelFormat&) = default;
};

inline constexpr PixelFormat kRgb565{0xF800, 0x07E0, 0x001F};
inline constexpr PixelFormat kRgb555{0x7C00, 0x03E0, 0x001F};

// Converts red + 256 * green + 65536 * blue to the format's pixel value.
std::uint16_t ColorToPixel(std::int32_t color, PixelFormat format);
// Expands a pixel back to 8-bit channels (low bits copied from the high ones).
std::int32_t PixelToColor(std::uint16_t pixel, PixelFormat format);

// A view of 16-bit pixels: a surface's memory while it is locked.
struct PixelBuffer {
  std::uint8_t* bits = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t pitch_bytes = 0;
  PixelFormat format;

  std::uint16_t* Row(std::int32_t y) const {
    return reinterpret_cast<std::uint16_t*>(bits + static_cast<std::intptr_t>(y) * pitch_bytes);
  }
  RECT Bounds() const { return RECT{0, 0, width, height}; }
};

// The offsets [left, right) of `count` pixels where `a` and `b` first and last differ;
// left == right when they are the same.
struct RowSpan {
  std::int32_t left, right;
};
RowSpan DifferingSpan(const std::uint16_t* a, const std::uint16_t* b, std::int32_t count);

RECT Intersect(const RECT& a, const RECT& b);
RECT Union(const RECT& a, const RECT& b);  // an empty rectangle adds nothing

}  // namespace vortamis
