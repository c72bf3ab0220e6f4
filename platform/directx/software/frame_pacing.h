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

  // A pass that wakes this much before the picture may change still sees it unchanged and
  // comes back at the next refresh; one that woke that much late would show a change a
  // refresh later than a loop that never slept.
  static constexpr std::chrono::milliseconds kWakeMargin{2};

 private:
  Clock clock_;
  std::optional<std::uint32_t> hold_until_;
};

}  // namespace vortamis
