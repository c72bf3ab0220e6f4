#pragma once

#include <QImage>
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/directx/pixels.h"

namespace vortamis {

// Turns the pixels of a 16-bit surface into Qt's 32-bit RGB. Every bit of the result is a
// copy of one bit of the pixel, so a table for each byte of the pixel, ORed, does it.
class Rgb32Converter {
 public:
  explicit Rgb32Converter(PixelFormat format);

  PixelFormat Format() const { return format_; }
  QRgb operator()(std::uint16_t pixel) const { return low_[pixel & 0xFF] | high_[pixel >> 8]; }
  // Copies `area` of `from` to the same place in `to` (Format_RGB32, as large as `from`).
  void Copy(const PixelBuffer& from, QImage& to, const RECT& area) const;

 private:
  PixelFormat format_;
  std::array<QRgb, 256> low_{};
  std::array<QRgb, 256> high_{};
};

// Copies `area` of `from` (clipped to it) to the same place in a 565 picture of rows
// `pitch` bytes apart starting at `bits`: as it is for a 565 surface, converted for a 555 one.
void CopyAs565(const PixelBuffer& from, const RECT& area, std::uint8_t* bits,
               std::ptrdiff_t pitch);

}  // namespace vortamis
