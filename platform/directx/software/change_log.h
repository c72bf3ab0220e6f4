#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/directx/pixels.h"

namespace vortamis {

// The rectangles a surface changed, each with the surface's generation after it, so that
// a copy of the surface can be brought up to date by copying only what changed.
class ChangeLog {
 public:
  static constexpr std::size_t kCapacity = 256;
  static constexpr std::size_t kCoalesceLookBack = 8;

  std::uint64_t Generation() const { return generation_; }
  void Record(const RECT& rect);
  // The changes after `generation`, merged where that costs nothing; nothing when the log
  // no longer reaches back that far.
  std::optional<std::vector<RECT>> ChangesSince(std::uint64_t generation) const;

 private:
  struct Entry {
    std::uint64_t generation;
    RECT rect;
  };
  std::uint64_t generation_ = 0;
  std::uint64_t oldest_kept_ = 0;  // the generation before the oldest entry
  // The generation when changes were last asked for: older entries are some reader's.
  mutable std::uint64_t handed_out_ = 0;
  std::deque<Entry> entries_;
};

// Merges rectangles wherever one box holds no more pixels than the two apart.
std::vector<RECT> MergeOverlapping(std::vector<RECT> rects);

}  // namespace vortamis
