#pragma once

#include <QFont>
#include <cstdint>
#include <string>

#include "platform/directx/pixels.h"

namespace vortamis {

// Draws text on surface memory: fore colour, transparent background, top-left at (x, y),
// in a default font whose line fits the 20-pixel rows of the loading texts.
class QtTextEngine {
 public:
  static constexpr int kRowHeightPx = 20;

  QtTextEngine();

  // Returns the rectangle that may have changed, clipped to the target.
  RECT DrawText(const PixelBuffer& target, std::int32_t x, std::int32_t y,
                const std::string& text, std::int32_t color) const;
  const QFont& Font() const { return font_; }

 private:
  QFont font_;
};

}  // namespace vortamis
