#pragma once

#include "backends/win32/win32_api.h"

namespace vortamis {

// Keeps flips at least one refresh apart. DirectDraw's flip waits for the vertical blank on
// most displays, and then this never waits; where a flip returns at once (some virtual
// displays and compatibility layers do) the frame loop would otherwise spin a core.
class FlipPacer {
 public:
  explicit FlipPacer(DWORD refresh_hz);
  ~FlipPacer();
  FlipPacer(const FlipPacer&) = delete;
  FlipPacer& operator=(const FlipPacer&) = delete;

  // Called after each flip: waits out the rest of the refresh when the flip did not.
  void AfterFlip();

 private:
  void WaitUntil(LONGLONG deadline);

  LONGLONG ticks_per_second_ = 0;
  LONGLONG period_ = 0;
  LONGLONG last_flip_ = 0;
  HANDLE timer_ = nullptr;
};

}  // namespace vortamis
