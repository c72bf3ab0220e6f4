#include "resources/icons.h"

#include <memory>
#include <vector>

#include "platform/directx/directx7.h"
#include "platform/directx/pixels.h"
#include "platform/directx/software/memory_surface.h"

namespace vortamis {
namespace {

constexpr std::int32_t kDarkRed = Rgb(128, 0, 0);
constexpr std::int32_t kDeepRed = Rgb(96, 0, 16);
constexpr std::int32_t kRed = Rgb(224, 32, 32);
// Drawn where the ground shows; never one of the pictures' own colours.
constexpr std::int32_t kGround = Rgb(0, 255, 255);

DirectDrawSurface7 Blank(std::int32_t size) {
  DirectDrawSurface7 surface(std::make_shared<MemorySurface>(nullptr, size, size, kRgb565));
  surface.SetForeColor(kGround);
  surface.SetFillColor(kGround);
  surface.DrawBox(0, 0, size, size);
  return surface;
}

// Maps the 16-bit pixels back to the exact colours drawn; the ground becomes transparent.
RgbPicture Collect(DirectDrawSurface7& surface, const std::vector<std::int32_t>& colours) {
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

}  // namespace

RgbPicture RenderApplicationIcon(std::int32_t size_px) {
  // The picture is laid out on 32 x 32; other sizes draw the same shapes scaled, edges on the
  // right placed as the mirror of those on the left, so that the spider stays symmetric.
  auto at = [size_px](std::int32_t v) { return (v * size_px + 16) / 32; };
  auto edge = [size_px, &at](std::int32_t x) { return x <= 16 ? at(x) : size_px - at(32 - x); };
  auto mirrored = [size_px, &at](std::int32_t x) { return size_px - 1 - at(x); };
  DirectDrawSurface7 icon = Blank(size_px);
  icon.SetForeColor(kBlack);
  // Four legs a side, bent at the knee.
  const std::int32_t legs[4][4] = {{12, 11, 5, 4}, {11, 14, 3, 12}, {11, 18, 3, 21}, {12, 21, 5, 29}};
  for (const auto& leg : legs) {
    icon.DrawLine(at(leg[0]), at(leg[1]), at(leg[2]), at(leg[3]));
    icon.DrawLine(mirrored(leg[0]), at(leg[1]), mirrored(leg[2]), at(leg[3]));
  }
  icon.SetFillColor(kDarkRed);
  icon.DrawEllipse(edge(10), at(8), edge(22), at(26));  // body
  icon.SetFillColor(kDeepRed);
  icon.DrawEllipse(edge(12), at(3), edge(20), at(11));  // head
  icon.SetForeColor(kDeepRed);
  icon.DrawBox(edge(15), at(14), edge(17), at(22));     // the cross on the back
  icon.DrawBox(edge(13), at(16), edge(19), at(18));
  return Collect(icon, {kBlack, kDarkRed, kDeepRed});
}

RgbPicture RenderNoteIcon() {
  DirectDrawSurface7 icon = Blank(16);
  icon.SetForeColor(kRed);
  icon.SetFillColor(kRed);
  icon.DrawEllipse(0, 0, 16, 16);
  icon.SetForeColor(kBlack);
  icon.SetFillColor(kBlack);
  icon.DrawEllipse(4, 9, 9, 13);  // the note's head
  icon.DrawBox(8, 3, 9, 11);      // its stem
  icon.DrawLine(9, 3, 12, 6);     // and its flag
  icon.DrawLine(9, 4, 12, 7);
  return Collect(icon, {kBlack, kRed});
}

}  // namespace vortamis
