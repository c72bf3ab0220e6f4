#pragma once

#include <array>
#include <cstdint>

#include "platform/directx/directx7.h"
#include "platform/directx/pixels.h"

namespace vortamis {

// The colours the spider is drawn in: the live scene's, or the still picture's.
struct SpiderColours {
  std::int32_t body;   // body and legs
  std::int32_t cross;  // the cross on the back and the whites of the eyes
  std::int32_t light;  // thread, pupil rings and fangs
  std::int32_t dark;   // pupils
};

inline constexpr SpiderColours kSceneColours{Rgb(160, 72, 0), Rgb(196, 196, 196), kWhite,
                                             kBlack};

// One drawing call of the spider, in the scene's pixels for the spider at rest (offset 0),
// with the colour roles it is drawn in: outline (lines: the line) and inside.
struct SpiderShape {
  enum class Kind { kLine, kEllipse, kBox };
  enum class Role { kBody, kCross, kLight, kDark };
  Kind kind;
  Role fore, fill;
  std::int32_t x1, y1, x2, y2;
};

// The spider without its thread in the pose of move number frame_no, in drawing order:
// body, cross, sixteen leg lines, eyes, pupils and fangs. Drawn every frame, so no heap.
inline constexpr std::size_t kSpiderShapeCount = 27;
std::array<SpiderShape, kSpiderShapeCount> SpiderShapes(std::int16_t frame_no);
// Where the thread meets the body, in the same pixels.
inline constexpr std::int32_t kThreadEndX = 300;
inline constexpr std::int32_t kThreadEndY = 400;

std::int32_t ColourOf(SpiderShape::Role role, const SpiderColours& colours);

// Draws the thread from the anchor (300, 200) down to the body, then the spider at offset
// (sx, sy) in the pose of move number frame_no. The thread takes the surface's fore
// colour as it comes; fore and fill colour are left as the pupils' afterwards.
void DrawSpider(DirectDrawSurface7& surface, std::int32_t sx, std::int32_t sy,
                std::int16_t frame_no, const SpiderColours& colours);

}  // namespace vortamis
