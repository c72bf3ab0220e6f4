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

std::array<SpiderShape, kSpiderShapeCount> SpiderShapes(std::int16_t frame_no) {
  using Kind = SpiderShape::Kind;
  using Role = SpiderShape::Role;
  const std::int32_t leg_phase = frame_no % 2;
  const std::int32_t pupil_shift = (frame_no % 12) / 4;
  std::array<SpiderShape, kSpiderShapeCount> shapes{};
  std::size_t next = 0;
  const auto add = [&](SpiderShape shape) { shapes[next++] = shape; };
  add({Kind::kEllipse, Role::kBody, Role::kBody, 279, 384, 321, 416});
  add({Kind::kBox, Role::kCross, Role::kCross, 298, 390, 302, 398});
  add({Kind::kBox, Role::kCross, Role::kCross, 295, 393, 305, 395});
  for (const Leg& leg : kLegs) {
    add({Kind::kLine, Role::kBody, Role::kCross, leg.hip_x, leg.hip_y, leg.knee_x,
         leg.knee_y + leg_phase});
    add({Kind::kLine, Role::kBody, Role::kCross, leg.knee_x, leg.knee_y + leg_phase, leg.foot_x,
         leg.foot_y + 2 * leg_phase});
  }
  // The whites of the eyes, the pupils, the fangs.
  add({Kind::kEllipse, Role::kBody, Role::kCross, 290, 413, 297, 402});
  add({Kind::kEllipse, Role::kBody, Role::kCross, 302, 413, 309, 402});
  add({Kind::kEllipse, Role::kLight, Role::kDark, 290 + pupil_shift, 411, 295 + pupil_shift, 404});
  add({Kind::kEllipse, Role::kLight, Role::kDark, 302 + pupil_shift, 404, 307 + pupil_shift, 411});
  add({Kind::kLine, Role::kLight, Role::kDark, 296, 416, 297, 419});
  add({Kind::kLine, Role::kLight, Role::kDark, 297, 416, 297, 419});
  add({Kind::kLine, Role::kLight, Role::kDark, 304, 416, 303, 419});
  add({Kind::kLine, Role::kLight, Role::kDark, 303, 416, 303, 419});
  return shapes;
}

std::int32_t ColourOf(SpiderShape::Role role, const SpiderColours& colours) {
  switch (role) {
    case SpiderShape::Role::kBody: return colours.body;
    case SpiderShape::Role::kCross: return colours.cross;
    case SpiderShape::Role::kLight: return colours.light;
    case SpiderShape::Role::kDark: return colours.dark;
  }
  return colours.body;
}

void DrawSpider(DirectDrawSurface7& surface, std::int32_t sx, std::int32_t sy,
                std::int16_t frame_no, const SpiderColours& colours) {
  surface.DrawLine(sx + kThreadEndX, sy + kThreadEndY, 300, 200);
  for (const SpiderShape& shape : SpiderShapes(frame_no)) {
    surface.SetFillColor(ColourOf(shape.fill, colours));
    surface.SetForeColor(ColourOf(shape.fore, colours));
    const std::int32_t x1 = sx + shape.x1, y1 = sy + shape.y1;
    const std::int32_t x2 = sx + shape.x2, y2 = sy + shape.y2;
    switch (shape.kind) {
      case SpiderShape::Kind::kLine: surface.DrawLine(x1, y1, x2, y2); break;
      case SpiderShape::Kind::kEllipse: surface.DrawEllipse(x1, y1, x2, y2); break;
      case SpiderShape::Kind::kBox: surface.DrawBox(x1, y1, x2, y2); break;
    }
  }
}

}  // namespace vortamis
