#include "resources/icons.h"

#include "platform/directx/directx7.h"
#include "platform/directx/pixels.h"
#include "resources/icon_canvas.h"

namespace vortamis {
namespace {

constexpr std::int32_t kDarkRed = Rgb(128, 0, 0);
constexpr std::int32_t kDeepRed = Rgb(96, 0, 16);
constexpr std::int32_t kRed = Rgb(224, 32, 32);

}  // namespace

RgbPicture RenderApplicationIcon(std::int32_t size_px) {
  // The picture is laid out on 32 x 32; other sizes draw the same shapes scaled, edges on the
  // right placed as the mirror of those on the left, so that the spider stays symmetric.
  auto at = [size_px](std::int32_t v) { return (v * size_px + 16) / 32; };
  auto edge = [size_px, &at](std::int32_t x) { return x <= 16 ? at(x) : size_px - at(32 - x); };
  auto mirrored = [size_px, &at](std::int32_t x) { return size_px - 1 - at(x); };
  DirectDrawSurface7 icon = BlankIcon(size_px);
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
  return CollectIcon(icon, {kBlack, kDarkRed, kDeepRed});
}

RgbPicture RenderNoteIcon() {
  DirectDrawSurface7 icon = BlankIcon(16);
  icon.SetForeColor(kRed);
  icon.SetFillColor(kRed);
  icon.DrawEllipse(0, 0, 16, 16);
  icon.SetForeColor(kBlack);
  icon.SetFillColor(kBlack);
  icon.DrawEllipse(4, 9, 9, 13);  // the note's head
  icon.DrawBox(8, 3, 9, 11);      // its stem
  icon.DrawLine(9, 3, 12, 6);     // and its flag
  icon.DrawLine(9, 4, 12, 7);
  return CollectIcon(icon, {kBlack, kRed});
}

}  // namespace vortamis
