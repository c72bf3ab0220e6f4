/*
 * Converts between 24-bit colours and 16-bit pixels using a format's channel masks, and supplies
 * the row comparison and rectangle arithmetic that drawing uses to clip and to track changed
 * areas.
 */
#include "platform/directx/pixels.h"

#include <cstring>

#include <algorithm>
#include <bit>

namespace vortamis {
namespace {

// Keeps the channel's high bits and moves them under the mask, which must be contiguous and at
// most 8 bits wide. With mask 0xF800, 200 becomes 200 >> 3 = 25, then 25 << 11 = 0xC800.
std::uint16_t PackChannel(std::uint32_t value8, std::uint16_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  return static_cast<std::uint16_t>(((value8 >> (8 - bits)) << shift) & mask);
}

std::uint32_t UnpackChannel(std::uint16_t pixel, std::uint16_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  std::uint32_t value = static_cast<std::uint32_t>((pixel & mask) >> shift) << (8 - bits);
  // For 5 bits, 31 gives 248 | 7 = 255, while 25 gives 200 | 6 = 206, so a round trip may alter a
  // colour.
  value |= value >> bits;  // fill the low bits so that full intensity reads 255
  return value & 0xFF;
}

}  // namespace

std::uint16_t ColorToPixel(std::int32_t color, PixelFormat format) {
  const auto c = static_cast<std::uint32_t>(color);
  return static_cast<std::uint16_t>(PackChannel(c & 0xFF, format.red_mask) |
                                    PackChannel((c >> 8) & 0xFF, format.green_mask) |
                                    PackChannel((c >> 16) & 0xFF, format.blue_mask));
}

std::int32_t PixelToColor(std::uint16_t pixel, PixelFormat format) {
  return static_cast<std::int32_t>(UnpackChannel(pixel, format.red_mask) |
                                   (UnpackChannel(pixel, format.green_mask) << 8) |
                                   (UnpackChannel(pixel, format.blue_mask) << 16));
}

RowSpan DifferingSpan(const std::uint16_t* a, const std::uint16_t* b, std::int32_t count) {
  if (count <= 0 || std::memcmp(a, b, static_cast<std::size_t>(count) * 2) == 0) return {0, 0};
  // A difference is now certain, so both scans stop without a bounds test. For 1 2 3 4 against 1 9
  // 3 8 the span is [1, 4), equal pixels between included.
  std::int32_t left = 0;
  std::int32_t right = count;
  while (a[left] == b[left]) ++left;
  while (a[right - 1] == b[right - 1]) --right;
  return {left, right};
}

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
         std::min(a.Bottom, b.Bottom)};
  // Rectangles that do not meet would give crossed edges, so every empty result is returned as the
  // zero rectangle.
  return r.IsEmpty() ? RECT{} : r;
}

RECT Union(const RECT& a, const RECT& b) {
  // Without these tests, a zero rectangle used as a starting value would stretch the result to the
  // origin.
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return RECT{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
              std::max(a.Bottom, b.Bottom)};
}

}  // namespace vortamis
