#pragma once

#include <cstdint>
#include <vector>

#include "platform/directx/pixels.h"

namespace vortamis {

// Finds what changed in a frame since the last one it saw, as a few rectangles made of
// 32 x 8 tiles, and remembers the new frame.
class FrameDiff {
 public:
  static constexpr std::int32_t kTileWidth = 32;
  static constexpr std::int32_t kTileHeight = 8;

  std::vector<RECT> Update(const PixelBuffer& frame);
  // Takes the given area of `frame` as already shown.
  void Accept(const PixelBuffer& frame, const RECT& area);

 private:
  void Resize(const PixelBuffer& frame);
  const std::uint16_t* ShownRow(std::int32_t y) const;

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<std::uint16_t> shown_;
};

}  // namespace vortamis
