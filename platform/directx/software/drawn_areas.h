#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/directx/pixels.h"

namespace vortamis {

// The places a surface was drawn on, as few rectangles as costs little: an area joins one it
// meets when their box holds hardly more pixels than the two apart, so a figure redrawn a
// pixel over is one box and a thin line beside it stays a line.
class DrawnAreas {
 public:
  // Past this many apart, all of them count as their one box.
  static constexpr std::size_t kMostAreas = 32;
  // Pixels a join may add besides the two areas: fewer than a request to the server costs.
  static constexpr std::int64_t kJoinSlack_px = 64;

  void Add(const RECT& area);
  void Add(std::span<const RECT> areas) {
    for (const RECT& area : areas) Add(area);
  }
  std::span<const RECT> Areas() const { return areas_; }
  bool Empty() const { return areas_.empty(); }
  // Starts again with none, keeping the memory for the next frame's.
  void Clear() { areas_.clear(); }

 private:
  std::vector<RECT> areas_;
};

}  // namespace vortamis
