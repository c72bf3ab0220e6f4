#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/directx/pixels.h"

namespace vortamis {

// Gathers the changed span of each row into few rectangles: a span joins the strip that
// ended on the row above when that adds few unchanged pixels. A moving shape changes
// little more than its edges, a fraction of its box, and every pixel left out need not
// be converted, scaled or sent.
class ChangedStrips {
 public:
  static constexpr std::int32_t kSlack_px = 16;

  // Starts again, with no strips.
  void Clear();
  // One row's span of changed pixels; spans come top to bottom for the best strips, but
  // spans in any order still end up in some strip.
  void Add(const RECT& span);
  const std::vector<RECT>& Strips() const { return strips_; }

 private:
  std::vector<RECT> strips_;
  std::int32_t row_ = 0;                // the row that `next_open_` belongs to
  std::vector<std::size_t> open_;       // strips that reach the row above `row_`
  std::vector<std::size_t> next_open_;  // strips that reach `row_`
};

}  // namespace vortamis
