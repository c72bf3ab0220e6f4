/*
 * Brings one 16-bit buffer up to date with another by copying only where they differ, and gathers
 * the copied runs into few rectangles. Each row is narrowed to its differing span; when strips are
 * wanted, the span is split into runs, and each run is copied, then joined to a strip ending on
 * the row above or made a new strip. Joining relies on runs arriving row by row downwards, as only
 * the previous row's strips stay open.
 */
#include "platform/directx/software/changed_strips.h"

#include <algorithm>
#include <cstring>

namespace vortamis {
namespace {

constexpr std::int32_t kWord_px = 4;

// Goes through memcpy because a pixel's address need not be aligned for a 64-bit read.
std::uint64_t Word(const std::uint16_t* pixels) {
  std::uint64_t word;
  std::memcpy(&word, pixels, sizeof word);
  return word;
}

// Copies the runs of differing pixels of one row, runs closer than the gap taken as one,
// and adds each to `strips`. Four pixels are compared at once: most of a row is as it was.
void CopyDifferingRuns(std::uint16_t* target, const std::uint16_t* source, std::int32_t y,
                       std::int32_t left, std::int32_t right, ChangedStrips& strips) {
  std::int32_t run_left = -1;
  std::int32_t run_right = -1;  // one past the run's last differing pixel
  const auto end_run = [&] {
    std::memcpy(target + run_left, source + run_left,
                static_cast<std::size_t>(run_right - run_left) * 2);
    strips.Add(RECT{run_left, y, run_right, y + 1});
  };
  for (std::int32_t x = left; x < right;) {
    if (x + kWord_px <= right && Word(target + x) == Word(source + x)) {
      x += kWord_px;
      continue;
    }
    for (const std::int32_t word_end = std::min(x + kWord_px, right); x < word_end; ++x) {
      if (target[x] == source[x]) continue;
      // Up to seven equal pixels are bridged, eight end the run: after a run ending at 20, a
      // difference at 27 extends it and one at 28 starts another.
      if (run_left >= 0 && x - run_right >= ChangedStrips::kRunGap_px) {
        end_run();
        run_left = -1;
      }
      if (run_left < 0) run_left = x;
      run_right = x + 1;
    }
  }
  if (run_left >= 0) end_run();
}

}  // namespace

void ChangedStrips::Add(const RECT& run) {
  if (run.IsEmpty()) return;
  if (run.Top != row_) {
    open_.swap(next_open_);
    next_open_.clear();
    // Strips reach the row above only when that row had runs.
    if (run.Top != row_ + 1) open_.clear();
    row_ = run.Top;
  }
  const std::int64_t run_px = run.Right - run.Left;
  for (const std::size_t i : open_) {
    RECT& strip = strips_[i];
    if (strip.Bottom != run.Top) continue;  // grew on this row already
    const RECT both = Union(strip, run);
    const std::int64_t apart =
        static_cast<std::int64_t>(strip.Right - strip.Left) * (strip.Bottom - strip.Top) + run_px;
    // Joining may add at most 16 unchanged pixels. A strip over columns 10..20 and three rows
    // holds 30; a run 12..24 below makes a box of 56, within 30 + 12 + 16, and joins. A run 12..25
    // makes 60, over 59, and does not.
    if (static_cast<std::int64_t>(both.Right - both.Left) * (both.Bottom - both.Top) >
        apart + 2 * kRunGap_px) {
      continue;
    }
    strip = both;
    next_open_.push_back(i);
    return;
  }
  strips_.push_back(run);
  next_open_.push_back(strips_.size() - 1);
}

void ChangedStrips::Clear() {
  strips_.clear();
  // The open lists hold indices into strips_, so they have to be emptied along with it.
  open_.clear();
  next_open_.clear();
  row_ = 0;
}

RECT CopyDifferingPixels(const PixelBuffer& to, const PixelBuffer& from, const RECT& area,
                         ChangedStrips* strips) {
  const RECT clipped = Intersect(area, Intersect(to.Bounds(), from.Bounds()));
  RECT changed{};
  for (std::int32_t y = clipped.Top; y < clipped.Bottom; ++y) {
    std::uint16_t* target = to.Row(y);
    const std::uint16_t* source = from.Row(y);
    const RowSpan differed = DifferingSpan(target + clipped.Left, source + clipped.Left,
                                           clipped.Right - clipped.Left);
    if (differed.left == differed.right) continue;
    const std::int32_t left = clipped.Left + differed.left;
    const std::int32_t right = clipped.Left + differed.right;
    changed = Union(changed, RECT{left, y, right, y + 1});
    if (strips != nullptr) {
      CopyDifferingRuns(target, source, y, left, right, *strips);
    } else {
      std::memcpy(target + left, source + left, static_cast<std::size_t>(right - left) * 2);
    }
  }
  return changed;
}

}  // namespace vortamis
