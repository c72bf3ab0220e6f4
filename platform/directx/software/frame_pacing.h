#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace vortamis {

// The scene's word on how long the picture of its next flip holds, passed from the DirectX
// root to the visible surface, which lets the display sleep through the refreshes before.
class FramePacing {
 public:
  using Clock = std::function<std::uint32_t()>;  // milliseconds, wrapping

  explicit FramePacing(Clock clock) : clock_(std::move(clock)) {}

  std::uint32_t Now() const { return clock_(); }
  void HoldUntil(std::int32_t tick) { hold_until_ = static_cast<std::uint32_t>(tick); }
  // How long from now the flipped picture holds, less a margin for the wake-up's delay;
  // zero without a word. The word is taken: it is good for one flip.
  std::chrono::milliseconds TakeStillFor();

  // The clock's reading lags the moment by up to a millisecond, so the time left may be that
  // much too long: a display that slept it all could wake a refresh after the change. One
  // that wakes less than this before the change finds nothing to show, and sleeps again.
  static constexpr std::chrono::milliseconds kWakeMargin{1};

 private:
  Clock clock_;
  std::optional<std::uint32_t> hold_until_;
};

}  // namespace vortamis
