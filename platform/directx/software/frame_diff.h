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

  // Looks at the whole frame.
  std::vector<RECT> Update(const PixelBuffer& frame);
  // Looks only where the frame may have changed.
  std::vector<RECT> Update(const PixelBuffer& frame, const std::vector<RECT>& candidates);

 private:
  void Resize(const PixelBuffer& frame);
  const std::uint16_t* ShownRow(std::int32_t y) const;
  bool TileDiffers(const PixelBuffer& frame, std::int32_t column, std::int32_t row) const;
  void Accept(const PixelBuffer& frame, const RECT& area);

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  std::vector<std::uint16_t> shown_;
  std::vector<bool> marked_;  // the tiles to look at, reused from frame to frame
};

}  // namespace vortamis
