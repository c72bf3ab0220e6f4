#include "platform/directx/software/changed_strips.h"

namespace vortamis {

void ChangedStrips::Clear() {
  strips_.clear();
  open_.clear();
  next_open_.clear();
}

void ChangedStrips::Add(const RECT& span) {
  if (span.IsEmpty()) return;
  if (span.Top != row_) {
    open_.swap(next_open_);
    next_open_.clear();
    row_ = span.Top;
  }
  const std::int64_t span_px = span.Right - span.Left;
  for (const std::size_t i : open_) {
    RECT& strip = strips_[i];
    if (strip.Bottom != span.Top) continue;  // grew on this row already, or ended above
    const RECT both = Union(strip, span);
    const std::int64_t apart =
        static_cast<std::int64_t>(strip.Right - strip.Left) * (strip.Bottom - strip.Top) + span_px;
    if (static_cast<std::int64_t>(both.Right - both.Left) * (both.Bottom - both.Top) >
        apart + kSlack_px) {
      continue;
    }
    strip = both;
    next_open_.push_back(i);
    return;
  }
  strips_.push_back(span);
  next_open_.push_back(strips_.size() - 1);
}

}  // namespace vortamis
