#pragma once

#include <cstdint>

#include "platform/directx/directx7.h"

namespace vortamis {

// The colours the spider is drawn in: the live scene's, or the still picture's.
struct SpiderColours {
  std::int32_t body;   // body and legs
  std::int32_t cross;  // the cross on the back and the whites of the eyes
  std::int32_t light;  // thread, pupil rings and fangs
  std::int32_t dark;   // pupils
};

// Draws the thread from the anchor (300, 200) down to the body, then the spider at offset
// (sx, sy) in the pose of move number frame_no. The thread takes the surface's fore
// colour as it comes; fore and fill colour are left as the pupils' afterwards.
void DrawSpider(DirectDrawSurface7& surface, std::int32_t sx, std::int32_t sy,
                std::int16_t frame_no, const SpiderColours& colours);

}  // namespace vortamis
