#include "backends/qt/display/refresh_pace.h"

#include <thread>

namespace vortamis {

void RefreshPace::SleepToNext(std::chrono::nanoseconds period) {
  const auto now = Clock::now();
  next_ += period;
  if (next_ <= now) next_ = now + period;
  std::this_thread::sleep_until(next_);
}

std::optional<RefreshPace::Clock::time_point> RefreshPace::WakeAfter(
    std::chrono::milliseconds still_for, std::chrono::nanoseconds period) const {
  const auto now = Clock::now();
  if (next_ > now) return std::nullopt;
  const auto refreshes = (now + still_for - next_ + period - std::chrono::nanoseconds(1)) / period;
  return next_ + refreshes * period;
}

void RefreshPace::Slept(Clock::time_point wake, bool woken_early,
                        std::chrono::nanoseconds period) {
  if (!woken_early) {
    next_ = wake;
    return;
  }
  next_ += (Clock::now() - next_) / period * period;
}

}  // namespace vortamis
