#include "platform/directx/software/memory_surface.h"

#include <cstring>
#include <utility>

#include "platform/directx/raster.h"
#include "platform/error.h"

namespace vortamis {
namespace {

// Whether `area` of the two buffers differs anywhere: most places a frame loop draws on do,
// and the search ends at the first row that does.
bool Differ(const PixelBuffer& a, const PixelBuffer& b, const RECT& area) {
  const std::size_t bytes = static_cast<std::size_t>(area.Right - area.Left) * 2;
  for (std::int32_t y = area.Top; y < area.Bottom; ++y) {
    if (std::memcmp(a.Row(y) + area.Left, b.Row(y) + area.Left, bytes) != 0) return true;
  }
  return false;
}

}  // namespace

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
  Record(changed);
  Changed(changed);
}

void MemorySurface::Record(const RECT& area) {
  since_copied_out_.Add(area);
  since_copy_.Add(area);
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
    CatchUpWith(*memory);
    return 0;
  }
  const PixelBuffer from = source.Lock();
  const RECT changed = RasterCopy(Lock(), x, y, from, source_rect);
  source.Unlock(RECT{});
  Unlock(changed);
  return 0;
}

void MemorySurface::CatchUpWith(MemorySurface& source) {
  stale_.Clear();
  // The two differ only where either was drawn on since the last copy, if this surface
  // still follows the source and the source still counts its changes since that copy.
  if (copy_of_.lock().get() == &source && source.copied_into_ == this) {
    stale_.Add(source.since_copied_out_.Areas());
    stale_.Add(since_copy_.Areas());
  } else {
    stale_.Add(RECT{0, 0, width_, height_});
  }
  const PixelBuffer from = source.Lock();
  const PixelBuffer to = Lock();
  for (const RECT& area : stale_.Areas()) {
    const std::size_t bytes = static_cast<std::size_t>(area.Right - area.Left) * 2;
    for (std::int32_t y = area.Top; y < area.Bottom; ++y) {
      std::memcpy(to.Row(y) + area.Left, from.Row(y) + area.Left, bytes);
    }
    since_copied_out_.Add(area);
    Changed(area);
  }
  source.since_copied_out_.Clear();
  source.copied_into_ = this;
  since_copy_.Clear();
  copy_of_ = source.weak_from_this();
}

void MemorySurface::Flip() { throw PlatformError(dderr::kNotFlippable, "Surface cannot flip"); }

std::shared_ptr<SurfaceBackend> MemorySurface::GetAttachedSurface(const DDSCAPS2&) {
  throw PlatformError(dderr::kInvalidParams, "No attached surface");
}

void BackSurface::TakeChangesSinceFlip(DrawnAreas& areas) {
  areas.Add(since_flip_.Areas());
  since_flip_.Clear();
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
  // was drawn on since the last flip. Of those places, the ones that came out otherwise are
  // copied forward and shown whole; a place is looked at only up to its first difference.
  drawn_.Clear();
  back_->TakeChangesSinceFlip(drawn_);
  drawn_.Add(drawn_since_flip_.Areas());
  drawn_since_flip_.Clear();
  shown_.clear();
  const PixelBuffer from = back_->Lock();
  const PixelBuffer to = Lock();
  for (const RECT& area : drawn_.Areas()) {
    if (!Differ(to, from, area)) continue;
    const std::size_t bytes = static_cast<std::size_t>(area.Right - area.Left) * 2;
    for (std::int32_t y = area.Top; y < area.Bottom; ++y) {
      std::memcpy(to.Row(y) + area.Left, from.Row(y) + area.Left, bytes);
    }
    Record(area);
    shown_.push_back(area);
  }
  display_->WaitForRefresh();
  if (!shown_.empty()) display_->Present(to, shown_);
  // The passes of the refreshes up to then would show this same picture. Told even when it
  // may change at once: a display that draws a pass in the wake-up that shows it waits here.
  display_->SleepWhileStill(pacing_->TakeStillFor());
}

void PrimarySurface::Changed(const RECT& area) {
  drawn_since_flip_.Add(area);
  display_->Present(Lock(), std::span<const RECT>(&area, 1));
}

}  // namespace vortamis
