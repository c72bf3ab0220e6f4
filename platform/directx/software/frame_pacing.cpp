#include "platform/directx/software/frame_pacing.h"

namespace vortamis {

std::chrono::milliseconds FramePacing::TakeStillFor() {
  if (!hold_until_) return std::chrono::milliseconds{0};
  // A signed difference of the wrapping counts: a word for a tick gone by holds nothing.
  const auto left_ms = static_cast<std::int32_t>(*hold_until_ - clock_());
  hold_until_.reset();
  const std::chrono::milliseconds still{left_ms};
  return still > kWakeMargin ? still - kWakeMargin : std::chrono::milliseconds{0};
}

}  // namespace vortamis
