#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/directx/backend.h"
#include "platform/directx/software/display.h"
#include "platform/directx/software/frame_diff.h"

namespace vortamis {

// An off-screen surface in memory. Without a display it has no text engine.
class MemorySurface : public SurfaceBackend {
 public:
  MemorySurface(SoftwareDisplay* display, std::int32_t width, std::int32_t height,
                PixelFormat format);

  std::int32_t Width() const override { return width_; }
  std::int32_t Height() const override { return height_; }
  PixelFormat Format() const override { return format_; }
  PixelBuffer Lock() override;
  void Unlock(const RECT& changed) override;
  void DrawText(std::int32_t x, std::int32_t y, const std::string& text,
                std::int32_t color) override;
  std::int32_t BltFast(std::int32_t x, std::int32_t y, SurfaceBackend& source,
                       const RECT& source_rect) override;
  void Flip() override;
  std::shared_ptr<SurfaceBackend> GetAttachedSurface(const DDSCAPS2& caps) override;

  void SwapPixels(MemorySurface& other) { pixels_.swap(other.pixels_); }

 protected:
  virtual void Changed(const RECT& /*area*/) {}
  SoftwareDisplay* display_;

 private:
  std::int32_t width_;
  std::int32_t height_;
  PixelFormat format_;
  std::vector<std::uint16_t> pixels_;
};

// The visible surface with its one back buffer. What is drawn on it directly is shown at
// once; a flip waits for the display's refresh and presents only what changed.
class PrimarySurface : public MemorySurface {
 public:
  PrimarySurface(SoftwareDisplay& display, std::int32_t width, std::int32_t height,
                 PixelFormat format);

  void Flip() override;
  std::shared_ptr<SurfaceBackend> GetAttachedSurface(const DDSCAPS2& caps) override;

 protected:
  void Changed(const RECT& area) override;

 private:
  void PresentChanges();

  std::shared_ptr<MemorySurface> back_;
  FrameDiff diff_;
};

}  // namespace vortamis
