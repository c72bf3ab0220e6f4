/*
 * Renders the spider once on an in-memory 640 x 480 surface, then copies one rectangle of it into
 * an RgbPicture. The detour through 16 bits is undone by matching each pixel against the four
 * drawing colours. No alpha is filled in, so the icon encoders would take the result as opaque.
 */
#include "resources/still_picture.h"

#include <array>
#include <utility>

#include "platform/directx/directx7.h"
#include "platform/directx/pixels.h"
#include "platform/directx/software/memory_surface.h"
#include "resources/spider_figure.h"

namespace vortamis {
namespace {

constexpr SpiderColours kStillColours{Rgb(159, 64, 0), Rgb(192, 192, 192), Rgb(255, 255, 255),
                                      0};
constexpr RECT kCut{224, 323, 377, 433};  // both edges of the scene's rectangle included
// In DrawSpider 8 % 2 gives leg phase 0, and 8 % 12 / 4 gives pupil shift 2.
constexpr std::int16_t kRestingFrame = 8;  // legs up, pupils to the right

}  // namespace

RgbPicture RenderStillPicture() {
  DirectDrawSurface7 scene(std::make_shared<MemorySurface>(nullptr, 640, 480, kRgb565));
  scene.SetForeColor(kStillColours.light);
  DrawSpider(scene, 0, 0, kRestingFrame, kStillColours);

  // The 16-bit surface is mapped back to the exact colours it was drawn with.
  const std::array<std::int32_t, 4> colours{kStillColours.body, kStillColours.cross,
                                            kStillColours.light, kStillColours.dark};
  const PixelBuffer pixels = scene.Backend().Lock();
  RgbPicture picture{kCut.Right - kCut.Left, kCut.Bottom - kCut.Top, {}, {}};
  for (std::int32_t y = kCut.Top; y < kCut.Bottom; ++y) {
    for (std::int32_t x = kCut.Left; x < kCut.Right; ++x) {
      std::int32_t colour = 0;
      for (std::int32_t candidate : colours) {
        // The candidate is converted to 16 bits as well, since 5 or 6 bits per channel cannot give
        // back a value such as 159. A pixel matching none stays 0, black.
        if (ColorToPixel(candidate, kRgb565) == pixels.Row(y)[x]) colour = candidate;
      }
      picture.rgb.push_back(static_cast<std::uint8_t>(colour & 0xFF));
      picture.rgb.push_back(static_cast<std::uint8_t>((colour >> 8) & 0xFF));
      picture.rgb.push_back(static_cast<std::uint8_t>((colour >> 16) & 0xFF));
    }
  }
  scene.Backend().Unlock(RECT{});
  return picture;
}

}  // namespace vortamis
