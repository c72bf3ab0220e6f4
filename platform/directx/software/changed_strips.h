#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/directx/pixels.h"

namespace vortamis {

// Gathers the runs of changed pixels, row by row from the top, into few rectangles: a run
// joins a strip that ended on the row above when that adds few unchanged pixels. A moving
// shape changes little more than its edges, a fraction of its box, and every pixel left
// out need not be converted, scaled or sent.
class ChangedStrips {
 public:
  // Runs of differing pixels at most this far apart are one: a request costs more than a
  // few pixels.
  static constexpr std::int32_t kRunGap_px = 8;

  // One run on one row; runs come top to bottom, and left to right within a row.
  void Add(const RECT& run);
  const std::vector<RECT>& Strips() const { return strips_; }
  // Starts again with no strips, keeping the memory for the next frame's.
  void Clear();

 private:
  std::vector<RECT> strips_;
  std::int32_t row_ = 0;                // the row that `next_open_` belongs to
  std::vector<std::size_t> open_;       // strips that reach the row above `row_`
  std::vector<std::size_t> next_open_;  // strips that reach `row_`
};

// Copies the pixels of `area` that differ from `from` to `to`; returns the box of those
// pixels and adds their runs to `strips` when strips are wanted.
RECT CopyDifferingPixels(const PixelBuffer& to, const PixelBuffer& from, const RECT& area,
                         ChangedStrips* strips);

}  // namespace vortamis
