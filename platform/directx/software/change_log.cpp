#include "platform/directx/software/change_log.h"

#include <algorithm>
#include <iterator>

namespace vortamis {
namespace {

std::int64_t Area(const RECT& r) {
  return static_cast<std::int64_t>(r.Right - r.Left) * (r.Bottom - r.Top);
}

// Worth one rectangle when their box holds no more pixels than the two do apart.
bool WorthMerging(const RECT& a, const RECT& b) {
  return Area(Union(a, b)) <= Area(a) + Area(b);
}

}  // namespace

void ChangeLog::Record(const RECT& rect) {
  if (rect.IsEmpty()) return;
  ++generation_;
  // A drawing is mostly many small changes inside a few boxes: an entry that no reader has
  // had yet and that already holds the change takes it with the new generation. Moved to
  // the end, the entries stay in the order of their generations.
  const std::size_t look_back = std::min(entries_.size(), kCoalesceLookBack);
  for (std::size_t i = entries_.size() - look_back; i < entries_.size(); ++i) {
    if (entries_[i].generation <= handed_out_) continue;
    if (Union(entries_[i].rect, rect) != entries_[i].rect) continue;
    Entry holder{generation_, entries_[i].rect};
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    entries_.push_back(holder);
    return;
  }
  if (entries_.size() == kCapacity) {
    oldest_kept_ = entries_.front().generation;
    entries_.pop_front();
  }
  entries_.push_back(Entry{generation_, rect});
}

std::optional<std::vector<RECT>> ChangeLog::ChangesSince(std::uint64_t generation) const {
  if (generation < oldest_kept_) return std::nullopt;
  handed_out_ = generation_;
  // The entries are in the order of their generations: only the newer ones are read, so a
  // copy made every frame does not walk the whole log, most of it cold by then.
  auto first = entries_.end();
  while (first != entries_.begin() && std::prev(first)->generation > generation) --first;
  std::vector<RECT> rects;
  rects.reserve(static_cast<std::size_t>(entries_.end() - first));
  for (auto entry = first; entry != entries_.end(); ++entry) rects.push_back(entry->rect);
  return MergeOverlapping(std::move(rects));
}

std::vector<RECT> MergeOverlapping(std::vector<RECT> rects) {
  bool merged = true;
  while (merged) {
    merged = false;
    for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        if (!WorthMerging(rects[i], rects[j])) continue;
        rects[i] = Union(rects[i], rects[j]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
    }
  }
  return rects;
}

}  // namespace vortamis
