#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/directx/backend.h"
#include "platform/directx/music.h"
#include "platform/directx/raster.h"
#include "platform/directx/types.h"

namespace vortamis {

// A drawing surface with the fore and fill colours that persist between calls.
// Copies share the one surface, as references to a platform object do.
class DirectDrawSurface7 {
 public:
  DirectDrawSurface7() = default;
  explicit DirectDrawSurface7(std::shared_ptr<SurfaceBackend> backend);

  explicit operator bool() const { return state_ != nullptr; }

  DirectDrawSurface7 GetAttachedSurface(const DDSCAPS2& caps);
  void GetSurfaceDesc(DDSURFACEDESC2& desc);

  void SetForeColor(std::int32_t color);
  void SetFillColor(std::int32_t color);
  void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  void DrawBox(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  void DrawEllipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  void DrawText(std::int32_t x, std::int32_t y, const std::string& text, bool at_current_position);
  std::int32_t BltFast(std::int32_t x, std::int32_t y, DirectDrawSurface7& source,
                       const RECT& source_rect, std::int32_t flags);
  void Flip(DirectDrawSurface7* target, std::int32_t flags);

  SurfaceBackend& Backend() const;

 private:
  struct State {
    std::shared_ptr<SurfaceBackend> backend;
    std::int32_t fore_color = 0;
    std::int32_t fill_color = 0;
    BoxRows box_rows{};  // kept from box to box, so the frame loop's boxes allocate nothing
  };

  State& Checked() const;
  template <typename Draw>
  void Paint(Draw&& draw);

  std::shared_ptr<State> state_;
};

class DirectDraw7 {
 public:
  DirectDraw7() = default;
  explicit DirectDraw7(std::shared_ptr<DirectDrawBackend> backend);

  explicit operator bool() const { return backend_ != nullptr; }

  void SetCooperativeLevel(WindowHandle window, std::int32_t flags);
  void SetDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bpp,
                      std::int32_t refresh_rate, std::int32_t flags);
  void RestoreDisplayMode();
  DirectDrawSurface7 CreateSurface(DDSURFACEDESC2& desc);

 private:
  DirectDrawBackend& Checked() const;
  std::shared_ptr<DirectDrawBackend> backend_;
};

// The DirectX root object.
class DirectX7 {
 public:
  explicit DirectX7(std::unique_ptr<DirectXBackend> backend);

  DirectDraw7 DirectDrawCreate(const std::string& guid);
  std::int32_t TickCount();
  void HoldPictureUntil(std::int32_t tick);
  // Raise where the platform has no sound device or no music objects.
  DirectSound DirectSoundCreate(const std::string& guid);
  DirectMusicLoader DirectMusicLoaderCreate();
  DirectMusicPerformance DirectMusicPerformanceCreate();

 private:
  std::unique_ptr<DirectXBackend> backend_;
};

}  // namespace vortamis
