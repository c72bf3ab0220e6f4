#include "platform/directx/software/drawn_areas.h"

namespace vortamis {
namespace {

std::int64_t Pixels(const RECT& r) {
  return static_cast<std::int64_t>(r.Right - r.Left) * (r.Bottom - r.Top);
}

bool Meet(const RECT& a, const RECT& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

bool WorthJoining(const RECT& a, const RECT& b) {
  return Meet(a, b) && Pixels(Union(a, b)) <= Pixels(a) + Pixels(b) + DrawnAreas::kJoinSlack_px;
}

}  // namespace

void DrawnAreas::Add(const RECT& area) {
  if (area.IsEmpty()) return;
  RECT grown = area;
  // A joined area may now meet others it missed before: it is taken out and added again
  // until it joins no more.
  for (std::size_t i = 0; i < areas_.size();) {
    if (!WorthJoining(areas_[i], grown)) {
      ++i;
      continue;
    }
    grown = Union(grown, areas_[i]);
    areas_[i] = areas_.back();
    areas_.pop_back();
    i = 0;
  }
  if (areas_.size() == kMostAreas) {
    for (const RECT& kept : areas_) grown = Union(grown, kept);
    areas_.clear();
  }
  areas_.push_back(grown);
}

}  // namespace vortamis
