#include "platform/directx/software/memory_surface.h"

#include <cstring>
#include <utility>

#include "platform/directx/raster.h"
#include "platform/directx/software/changed_strips.h"
#include "platform/error.h"

namespace vortamis {

MemorySurface::MemorySurface(SoftwareDisplay* display, std::int32_t width, std::int32_t height,
                             PixelFormat format, std::shared_ptr<std::uint16_t[]> pixels)
    : display_(display),
      width_(width),
      height_(height),
      format_(format),
      pixels_(pixels ? std::move(pixels)
                     : std::make_shared<std::uint16_t[]>(static_cast<std::size_t>(width) *
                                                          height)) {}

PixelBuffer MemorySurface::Lock() {
  return PixelBuffer{reinterpret_cast<std::uint8_t*>(pixels_.get()), width_, height_,
                     width_ * 2, format_};
}

void MemorySurface::Unlock(const RECT& changed) {
  if (changed.IsEmpty()) return;
  changes_.Record(changed);
  Changed(changed);
}

void MemorySurface::DrawText(std::int32_t x, std::int32_t y, const std::string& text,
                             std::int32_t color) {
  if (display_ == nullptr) throw PlatformError(dderr::kGeneric, "No text engine");
  Unlock(display_->DrawText(Lock(), x, y, text, color));
}

bool MemorySurface::SameShape(const MemorySurface& other) const {
  return other.width_ == width_ && other.height_ == height_ && other.format_ == format_;
}

std::int32_t MemorySurface::BltFast(std::int32_t x, std::int32_t y, SurfaceBackend& source,
                                    const RECT& source_rect) {
  auto* memory = dynamic_cast<MemorySurface*>(&source);
  const bool whole_copy = memory != nullptr && memory != this && SameShape(*memory) && x == 0 &&
                          y == 0 && source_rect == RECT{0, 0, width_, height_};
  if (whole_copy) {
    CatchUpWith(*memory, CopyStrips());
    return 0;
  }
  const PixelBuffer from = source.Lock();
  const RECT changed = RasterCopy(Lock(), x, y, from, source_rect);
  source.Unlock(RECT{});
  Unlock(changed);
  return 0;
}

void MemorySurface::CatchUpWith(MemorySurface& source, ChangedStrips* strips) {
  std::optional<std::vector<RECT>> stale;
  if (copy_of_.lock().get() == &source) {
    auto theirs = source.changes_.ChangesSince(copy_generation_);
    auto ours = changes_.ChangesSince(own_generation_at_copy_);
    if (theirs && ours) {
      theirs->insert(theirs->end(), ours->begin(), ours->end());
      stale = MergeOverlapping(std::move(*theirs));
    }
  }
  if (!stale) stale = std::vector<RECT>{RECT{0, 0, width_, height_}};
  const PixelBuffer from = source.Lock();
  const PixelBuffer to = Lock();
  for (const RECT& rect : *stale) {
    // Most of what the frame loop redraws comes out as it was: only pixels that differ are
    // copied, and only they count as changes of this surface.
    changes_.Record(CopyDifferingPixels(to, from, rect, strips));
  }
  copy_of_ = source.weak_from_this();
  copy_generation_ = source.changes_.Generation();
  own_generation_at_copy_ = changes_.Generation();
}

void MemorySurface::CopyAreas(MemorySurface& source, std::span<const RECT> areas) {
  const PixelBuffer from = source.Lock();
  const PixelBuffer to = Lock();
  RECT copied{};
  for (const RECT& area : areas) {
    const RECT clipped = Intersect(area, Intersect(to.Bounds(), from.Bounds()));
    const auto bytes = static_cast<std::size_t>(clipped.Right - clipped.Left) * 2;
    for (std::int32_t y = clipped.Top; y < clipped.Bottom; ++y) {
      std::memcpy(to.Row(y) + clipped.Left, from.Row(y) + clipped.Left, bytes);
    }
    copied = Union(copied, clipped);
  }
  // One box for all: whoever copies from this surface looks there.
  changes_.Record(copied);
}

void MemorySurface::Flip() { throw PlatformError(dderr::kNotFlippable, "Surface cannot flip"); }

std::shared_ptr<SurfaceBackend> MemorySurface::GetAttachedSurface(const DDSCAPS2&) {
  throw PlatformError(dderr::kInvalidParams, "No attached surface");
}

namespace {

// Past this many places, the ones kept so far count as their one box.
constexpr std::size_t kMostPlacesKept = 256;

void KeepPlace(std::vector<RECT>& places, const RECT& area) {
  if (places.size() >= kMostPlacesKept) {
    RECT all{};
    for (const RECT& place : places) all = Union(all, place);
    places.assign(1, all);
  }
  places.push_back(area);
}

}  // namespace

void BackSurface::Changed(const RECT& area) { KeepPlace(boxes_, area); }

ChangedStrips* BackSurface::CopyStrips() {
  // Copies that are never flipped would gather strips without end.
  if (strips_.Strips().size() >= kMostPlacesKept) {
    RECT all{};
    for (const RECT& strip : strips_.Strips()) all = Union(all, strip);
    strips_.Clear();
    KeepPlace(boxes_, all);
  }
  return &strips_;
}

void BackSurface::TakeChangesSinceFlip(std::vector<RECT>& areas) {
  areas.insert(areas.end(), strips_.Strips().begin(), strips_.Strips().end());
  areas.insert(areas.end(), boxes_.begin(), boxes_.end());
  strips_.Clear();
  boxes_.clear();
}

PrimarySurface::PrimarySurface(SoftwareDisplay& display, std::shared_ptr<FramePacing> pacing,
                               std::int32_t width, std::int32_t height, PixelFormat format)
    : MemorySurface(&display, width, height, format, display.ShownPixels(width, height)),
      back_(std::make_shared<BackSurface>(&display, width, height, format)),
      pacing_(std::move(pacing)) {}

std::shared_ptr<SurfaceBackend> PrimarySurface::GetAttachedSurface(const DDSCAPS2& caps) {
  if ((caps.lCaps & DDSCAPS_BACKBUFFER) == 0) return MemorySurface::GetAttachedSurface(caps);
  return back_;
}

void PrimarySurface::Flip() {
  // This surface is what was last shown; it differs from the back buffer only where either
  // was drawn on since the last flip, which is what the screen has to show anew.
  changed_.clear();
  back_->TakeChangesSinceFlip(changed_);
  changed_.insert(changed_.end(), drawn_since_flip_.begin(), drawn_since_flip_.end());
  drawn_since_flip_.clear();
  CopyAreas(*back_, changed_);
  display_->WaitForRefresh();
  if (!changed_.empty()) display_->Present(Lock(), changed_);
  // The passes of the refreshes up to then would show this same picture. Told even when it
  // may change at once: a display that draws a pass in the wake-up that shows it waits here.
  display_->SleepWhileStill(pacing_->TakeStillFor());
}

void PrimarySurface::Changed(const RECT& area) {
  KeepPlace(drawn_since_flip_, area);
  display_->Present(Lock(), std::vector<RECT>{area});
}

}  // namespace vortamis
