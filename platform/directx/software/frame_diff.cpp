#include "platform/directx/software/frame_diff.h"

#include <algorithm>
#include <cstring>

namespace vortamis {

void FrameDiff::Resize(const PixelBuffer& frame) {
  if (frame.width == width_ && frame.height == height_) return;
  width_ = frame.width;
  height_ = frame.height;
  // A new size has nothing shown yet: the first frame differs everywhere it is not black.
  shown_.assign(static_cast<std::size_t>(width_) * height_, 0);
}

const std::uint16_t* FrameDiff::ShownRow(std::int32_t y) const {
  return shown_.data() + static_cast<std::size_t>(y) * width_;
}

std::vector<RECT> FrameDiff::Update(const PixelBuffer& frame) {
  Resize(frame);
  std::vector<RECT> changed;
  const auto row_bytes = static_cast<std::size_t>(width_) * 2;
  for (std::int32_t top = 0; top < height_; top += kTileHeight) {
    const std::int32_t bottom = std::min(top + kTileHeight, height_);
    const std::size_t this_band = changed.size();
    // Whole rows first: an unchanged band costs one comparison per row.
    bool row_differs[kTileHeight] = {};
    bool band_differs = false;
    for (std::int32_t y = top; y < bottom; ++y) {
      row_differs[y - top] = std::memcmp(frame.Row(y), ShownRow(y), row_bytes) != 0;
      band_differs = band_differs || row_differs[y - top];
    }
    if (!band_differs) continue;

    std::int32_t run_left = -1;
    for (std::int32_t left = 0; left < width_; left += kTileWidth) {
      const std::int32_t right = std::min(left + kTileWidth, width_);
      bool differs = false;
      for (std::int32_t y = top; y < bottom && !differs; ++y) {
        differs = row_differs[y - top] &&
                  std::memcmp(frame.Row(y) + left, ShownRow(y) + left,
                              static_cast<std::size_t>(right - left) * 2) != 0;
      }
      if (differs && run_left < 0) run_left = left;
      if (!differs && run_left >= 0) {
        changed.push_back(RECT{run_left, top, left, bottom});
        run_left = -1;
      }
    }
    if (run_left >= 0) changed.push_back(RECT{run_left, top, width_, bottom});
    // A run that spans the same columns as one just above it extends that one.
    for (std::size_t i = this_band; i < changed.size();) {
      auto above = std::find_if(changed.begin(),
                                changed.begin() + static_cast<std::ptrdiff_t>(this_band),
                                [&](const RECT& r) {
                                  return r.Left == changed[i].Left &&
                                         r.Right == changed[i].Right && r.Bottom == top;
                                });
      if (above != changed.begin() + static_cast<std::ptrdiff_t>(this_band)) {
        above->Bottom = bottom;
        changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  for (const RECT& rect : changed) Accept(frame, rect);
  return changed;
}

void FrameDiff::Accept(const PixelBuffer& frame, const RECT& area) {
  Resize(frame);
  const RECT clipped = Intersect(area, frame.Bounds());
  for (std::int32_t y = clipped.Top; y < clipped.Bottom; ++y) {
    std::memcpy(shown_.data() + static_cast<std::size_t>(y) * width_ + clipped.Left,
                frame.Row(y) + clipped.Left,
                static_cast<std::size_t>(clipped.Right - clipped.Left) * 2);
  }
}

}  // namespace vortamis
