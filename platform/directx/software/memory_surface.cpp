#include "platform/directx/software/memory_surface.h"

#include "platform/directx/raster.h"
#include "platform/error.h"

namespace vortamis {

MemorySurface::MemorySurface(SoftwareDisplay* display, std::int32_t width, std::int32_t height,
                             PixelFormat format)
    : display_(display),
      width_(width),
      height_(height),
      format_(format),
      pixels_(static_cast<std::size_t>(width) * height, 0) {}

PixelBuffer MemorySurface::Lock() {
  return PixelBuffer{reinterpret_cast<std::uint8_t*>(pixels_.data()), width_, height_,
                     width_ * 2, format_};
}

void MemorySurface::Unlock(const RECT& changed) {
  if (!changed.IsEmpty()) Changed(changed);
}

void MemorySurface::DrawText(std::int32_t x, std::int32_t y, const std::string& text,
                             std::int32_t color) {
  if (display_ == nullptr) throw PlatformError(dderr::kGeneric, "No text engine");
  Unlock(display_->DrawText(Lock(), x, y, text, color));
}

std::int32_t MemorySurface::BltFast(std::int32_t x, std::int32_t y, SurfaceBackend& source,
                                    const RECT& source_rect) {
  const PixelBuffer from = source.Lock();
  const RECT changed = RasterCopy(Lock(), x, y, from, source_rect);
  source.Unlock(RECT{});
  Unlock(changed);
  return 0;
}

void MemorySurface::Flip() { throw PlatformError(dderr::kNotFlippable, "Surface cannot flip"); }

std::shared_ptr<SurfaceBackend> MemorySurface::GetAttachedSurface(const DDSCAPS2&) {
  throw PlatformError(dderr::kInvalidParams, "No attached surface");
}

PrimarySurface::PrimarySurface(SoftwareDisplay& display, std::int32_t width,
                               std::int32_t height, PixelFormat format)
    : MemorySurface(&display, width, height, format),
      back_(std::make_shared<MemorySurface>(&display, width, height, format)) {}

std::shared_ptr<SurfaceBackend> PrimarySurface::GetAttachedSurface(const DDSCAPS2& caps) {
  if ((caps.lCaps & DDSCAPS_BACKBUFFER) == 0) return MemorySurface::GetAttachedSurface(caps);
  return back_;
}

void PrimarySurface::Flip() {
  SwapPixels(*back_);
  display_->WaitForRefresh();
  PresentChanges();
}

void PrimarySurface::Changed(const RECT& /*area*/) { PresentChanges(); }

void PrimarySurface::PresentChanges() {
  const PixelBuffer frame = Lock();
  const std::vector<RECT> changed = diff_.Update(frame);
  if (!changed.empty()) display_->Present(frame, changed);
}

}  // namespace vortamis
