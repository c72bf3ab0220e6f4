#include "resources/icon_canvas.h"

#include <memory>

#include "platform/directx/pixels.h"
#include "platform/directx/software/memory_surface.h"

namespace vortamis {
namespace {

// Drawn where the ground shows; never one of the pictures' own colours.
constexpr std::int32_t kGround = Rgb(0, 255, 255);

}  // namespace

DirectDrawSurface7 BlankIcon(std::int32_t size_px) {
  DirectDrawSurface7 surface(std::make_shared<MemorySurface>(nullptr, size_px, size_px, kRgb565));
  surface.SetForeColor(kGround);
  surface.SetFillColor(kGround);
  surface.DrawBox(0, 0, size_px, size_px);
  return surface;
}

RgbPicture CollectIcon(DirectDrawSurface7& surface, const std::vector<std::int32_t>& colours) {
  const PixelBuffer pixels = surface.Backend().Lock();
  RgbPicture picture{pixels.width, pixels.height, {}, {}};
  for (std::int32_t y = 0; y < pixels.height; ++y) {
    for (std::int32_t x = 0; x < pixels.width; ++x) {
      std::int32_t colour = kGround;
      for (std::int32_t candidate : colours) {
        if (ColorToPixel(candidate, kRgb565) == pixels.Row(y)[x]) colour = candidate;
      }
      const bool ground = colour == kGround;
      picture.rgb.push_back(ground ? 0 : static_cast<std::uint8_t>(colour & 0xFF));
      picture.rgb.push_back(ground ? 0 : static_cast<std::uint8_t>((colour >> 8) & 0xFF));
      picture.rgb.push_back(ground ? 0 : static_cast<std::uint8_t>((colour >> 16) & 0xFF));
      picture.alpha.push_back(ground ? 0 : 255);
    }
  }
  surface.Backend().Unlock(RECT{});
  return picture;
}

}  // namespace vortamis
