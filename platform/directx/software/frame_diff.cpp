/*
 * Keeps a copy of the last accepted picture and compares new frames with it tile by tile.
 * Candidate rectangles first mark the tiles they touch; the marked tiles are then compared band by
 * band, neighbours that differ become one run, and runs of equal width in successive bands become
 * one rectangle. Only the rectangles returned are copied into the kept picture, so a change
 * outside the marked tiles stays pending until a later call looks there.
 */
#include "platform/directx/software/frame_diff.h"

#include <algorithm>
#include <cstring>

namespace vortamis {

void FrameDiff::Resize(const PixelBuffer& frame) {
  if (frame.width == width_ && frame.height == height_) return;
  width_ = frame.width;
  height_ = frame.height;
  // Rounded up so that a partial tile covers the remainder: a width of 650 gives 21 columns, the
  // last one 10 pixels wide.
  columns_ = (width_ + kTileWidth - 1) / kTileWidth;
  rows_ = (height_ + kTileHeight - 1) / kTileHeight;
  // A new size has nothing shown yet: the first frame differs everywhere it is not black.
  shown_.assign(static_cast<std::size_t>(width_) * height_, 0);
  marked_.assign(static_cast<std::size_t>(columns_) * rows_, false);
}

const std::uint16_t* FrameDiff::ShownRow(std::int32_t y) const {
  return shown_.data() + static_cast<std::size_t>(y) * width_;
}

bool FrameDiff::TileDiffers(const PixelBuffer& frame, std::int32_t column,
                            std::int32_t row) const {
  const std::int32_t left = column * kTileWidth;
  // Edge tiles are cut to the picture, or the comparison would run on into the next row or past
  // the end.
  const auto bytes = static_cast<std::size_t>(std::min(kTileWidth, width_ - left)) * 2;
  const std::int32_t bottom = std::min((row + 1) * kTileHeight, height_);
  for (std::int32_t y = row * kTileHeight; y < bottom; ++y) {
    if (std::memcmp(frame.Row(y) + left, ShownRow(y) + left, bytes) != 0) return true;
  }
  return false;
}

std::vector<RECT> FrameDiff::Update(const PixelBuffer& frame) {
  return Update(frame, {RECT{0, 0, frame.width, frame.height}});
}

std::vector<RECT> FrameDiff::Update(const PixelBuffer& frame,
                                    const std::vector<RECT>& candidates) {
  Resize(frame);
  // An empty range to start with: when no candidate touches the frame, the loop over the bands
  // does not run and the result is empty.
  std::int32_t first_row = rows_;
  std::int32_t last_row = -1;
  for (const RECT& candidate : candidates) {
    const RECT area = Intersect(candidate, frame.Bounds());
    if (area.IsEmpty()) continue;
    const std::int32_t top = area.Top / kTileHeight;
    // Right and Bottom are exclusive, hence the minus one: rows 8..16 touch tile row 1 only, not
    // row 2.
    const std::int32_t bottom = (area.Bottom - 1) / kTileHeight;
    for (std::int32_t row = top; row <= bottom; ++row) {
      for (std::int32_t column = area.Left / kTileWidth; column <= (area.Right - 1) / kTileWidth;
           ++column) {
        marked_[static_cast<std::size_t>(row) * columns_ + column] = true;
      }
    }
    first_row = std::min(first_row, top);
    last_row = std::max(last_row, bottom);
  }

  std::vector<RECT> changed;
  for (std::int32_t row = first_row; row <= last_row; ++row) {
    const std::int32_t top = row * kTileHeight;
    const std::int32_t bottom = std::min(top + kTileHeight, height_);
    const std::size_t this_band = changed.size();
    std::int32_t run_left = -1;
    for (std::int32_t column = 0; column < columns_; ++column) {
      const std::size_t tile = static_cast<std::size_t>(row) * columns_ + column;
      const bool differs = marked_[tile] && TileDiffers(frame, column, row);
      // Cleared whether or not the tile differed. The bands visited span all marked ones, so every
      // mark is false again for the next call.
      marked_[tile] = false;
      const std::int32_t left = column * kTileWidth;
      if (differs && run_left < 0) run_left = left;
      if (!differs && run_left >= 0) {
        changed.push_back(RECT{run_left, top, left, bottom});
        run_left = -1;
      }
    }
    // A run still open at the last column ends at the picture's edge, which may fall inside a
    // tile.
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
        // Erasing moves the next run into place i, so i stays as it is. The entry above lies
        // before this_band and is not moved.
        changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  // The kept picture then matches the frame in every tile looked at, since the tiles left out were
  // equal already.
  for (const RECT& rect : changed) Accept(frame, rect);
  return changed;
}

void FrameDiff::Accept(const PixelBuffer& frame, const RECT& area) {
  for (std::int32_t y = area.Top; y < area.Bottom; ++y) {
    std::memcpy(shown_.data() + static_cast<std::size_t>(y) * width_ + area.Left,
                frame.Row(y) + area.Left, static_cast<std::size_t>(area.Right - area.Left) * 2);
  }
}

}  // namespace vortamis
