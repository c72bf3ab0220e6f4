#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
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
  // The glyph mask of one text with its ink box relative to the text's top-left corner.
  struct Mask {
    std::string text;
    QRect ink;
    QImage coverage;  // one byte per pixel, 0 or 1
  };
  const Mask& MaskOf(const std::string& text) const;

  QFont font_;
  // The clock redraws the same text every frame; shaping it again each time would cost
  // more than the whole frame's drawing.
  mutable Mask last_mask_;
};

}  // namespace vortamis
