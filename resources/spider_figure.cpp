/*
 * Draws one pose of the spider in scene coordinates, with (sx, sy) added to each point except the
 * thread's fixed upper end. The move number selects the pose through two remainders, one for the
 * legs and one for the eyes. Later shapes cover earlier ones and inherit the colours set before
 * them, so the order of the calls matters.
 */
#include "resources/spider_figure.h"

namespace vortamis {
namespace {

struct Leg {
  std::int32_t hip_x, hip_y, knee_x, knee_y, foot_x, foot_y;
};

// Left legs front to back, then right legs; the knee drops by the leg phase, the foot by
// twice that.
constexpr Leg kLegs[] = {
    {283, 391, 263, 378, 243, 390}, {280, 394, 260, 387, 243, 397},
    {280, 398, 259, 395, 241, 408}, {280, 402, 262, 405, 247, 423},
    {317, 391, 337, 378, 357, 390}, {320, 394, 340, 387, 357, 397},
    {320, 398, 341, 395, 359, 408}, {320, 402, 338, 405, 353, 423},
};

}  // namespace

void DrawSpider(DirectDrawSurface7& surface, std::int32_t sx, std::int32_t sy,
                std::int16_t frame_no, const SpiderColours& colours) {
  // The legs alternate between two poses: on odd moves the first leg's knee goes from y 378 to 379
  // and its foot from 390 to 392.
  const std::int32_t leg_phase = frame_no % 2;
  // Each pupil position lasts four moves: 0 to 3 give 0, 4 to 7 give 1, 8 to 11 give 2, then it
  // starts over.
  const std::int32_t pupil_shift = (frame_no % 12) / 4;

  surface.DrawLine(sx + 300, sy + 400, 300, 200);
  surface.SetFillColor(colours.body);
  surface.SetForeColor(colours.body);
  surface.DrawEllipse(sx + 279, sy + 384, sx + 321, sy + 416);
  surface.SetFillColor(colours.cross);
  surface.SetForeColor(colours.cross);
  surface.DrawBox(sx + 298, sy + 390, sx + 302, sy + 398);
  surface.DrawBox(sx + 295, sy + 393, sx + 305, sy + 395);
  surface.SetForeColor(colours.body);
  for (const Leg& leg : kLegs) {
    surface.DrawLine(sx + leg.hip_x, sy + leg.hip_y, sx + leg.knee_x, sy + leg.knee_y + leg_phase);
    surface.DrawLine(sx + leg.knee_x, sy + leg.knee_y + leg_phase, sx + leg.foot_x,
                     sy + leg.foot_y + 2 * leg_phase);
  }
  // The fill colour is still the cross's here, which makes the whites of the eyes inside a
  // body-coloured rim.
  surface.DrawEllipse(sx + 290, sy + 413, sx + 297, sy + 402);
  surface.DrawEllipse(sx + 302, sy + 413, sx + 309, sy + 402);
  surface.SetFillColor(colours.dark);
  surface.SetForeColor(colours.light);
  surface.DrawEllipse(sx + 290 + pupil_shift, sy + 411, sx + 295 + pupil_shift, sy + 404);
  surface.DrawEllipse(sx + 302 + pupil_shift, sy + 404, sx + 307 + pupil_shift, sy + 411);
  surface.DrawLine(sx + 296, sy + 416, sx + 297, sy + 419);
  surface.DrawLine(sx + 297, sy + 416, sx + 297, sy + 419);
  surface.DrawLine(sx + 304, sy + 416, sx + 303, sy + 419);
  surface.DrawLine(sx + 303, sy + 416, sx + 303, sy + 419);
}

}  // namespace vortamis
