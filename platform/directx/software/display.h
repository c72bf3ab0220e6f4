#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/directx/pixels.h"
#include "platform/handles.h"

namespace vortamis {

// What a backend offers to show our software surfaces: a window that holds the display
// exclusively, the 640 x 480 picture presented into it, and the pace of its refresh.
class SoftwareDisplay {
 public:
  virtual ~SoftwareDisplay() = default;

  // The window that shows the display while it is held; 0 hands the display back.
  // Raises when the window is not one of this program's.
  virtual void SetExclusiveWindow(WindowHandle window) = 0;
  // Raises when the mode cannot be shown.
  virtual void SetMode(std::int32_t width, std::int32_t height, std::int32_t bpp) = 0;
  virtual void RestoreMode() = 0;
  virtual PixelFormat Format() const = 0;
  // The pixels the display shows from, rows of `width` in Format(), for a visible surface
  // to draw in itself, so that a present copies nothing; shared, as the surface may outlive
  // the mode. Empty when the display keeps a picture of its own or the size is not the mode's.
  virtual std::shared_ptr<std::uint16_t[]> ShownPixels(std::int32_t /*width*/,
                                                       std::int32_t /*height*/) {
    return nullptr;
  }

  // Shows the given rectangles of `frame` before returning; rectangles are never empty.
  virtual void Present(const PixelBuffer& frame, std::span<const RECT> changed) = 0;
  // Sleeps until the next refresh is due, at which a flip's picture shows; never spins.
  virtual void WaitForRefresh() = 0;
  // Called after each flip's refresh, with how long the picture cannot change, input aside
  // (zero: it may change at once): sleeps through the refreshes before, up to the first one
  // at or after that time, and wakes at once when input arrives.
  virtual void SleepWhileStill(std::chrono::milliseconds still_for) = 0;
  // Draws with the toolkit's text engine; returns the rectangle it may have changed.
  virtual RECT DrawText(const PixelBuffer& target, std::int32_t x, std::int32_t y,
                        const std::string& text, std::int32_t color) = 0;
};

}  // namespace vortamis
