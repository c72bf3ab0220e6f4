#pragma once

#include <memory>

#include "backends/win32/com_ref.h"
#include "backends/win32/display/flip_pacer.h"
#include "backends/win32/win32_api.h"

namespace vortamis {

// A real DirectDraw surface. It keeps its DirectDraw object alive: releasing that object
// would take every surface it made with it.
class Win32Surface : public SurfaceBackend {
 public:
  Win32Surface(std::shared_ptr<IDirectDraw7> owner, ComRef<IDirectDrawSurface7> surface);

  std::int32_t Width() const override { return width_; }
  std::int32_t Height() const override { return height_; }
  PixelFormat Format() const override { return format_; }

  PixelBuffer Lock() override;
  void Unlock(const vortamis::RECT& changed) override;
  void DrawText(std::int32_t x, std::int32_t y, const std::string& text,
                std::int32_t color) override;
  std::int32_t BltFast(std::int32_t x, std::int32_t y, SurfaceBackend& source,
                       const vortamis::RECT& source_rect) override;
  void Flip() override;
  std::shared_ptr<SurfaceBackend> GetAttachedSurface(const vortamis::DDSCAPS2& caps) override;

 private:
  std::shared_ptr<IDirectDraw7> owner_;
  ComRef<IDirectDrawSurface7> surface_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  PixelFormat format_;
  std::unique_ptr<FlipPacer> pacer_;  // made at the first flip: only the primary flips
};

// The masks of a 16-bit RGB format; any other format raises.
PixelFormat SixteenBitFormat(const ::DDPIXELFORMAT& format);

}  // namespace vortamis
