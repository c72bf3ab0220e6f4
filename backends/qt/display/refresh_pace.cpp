/*
 * Holds the last refresh waited for or seen and steps from it in whole periods; after sleeping
 * until WakeAfter's time, Slept must move it on.
 */
#include "backends/qt/display/refresh_pace.h"

#include <thread>

namespace vortamis {

std::chrono::steady_clock::time_point FirstRefreshAfter(std::chrono::steady_clock::time_point origin,
                                                        std::chrono::nanoseconds period,
                                                        std::chrono::steady_clock::time_point time) {
  // Floor division, which the integer one is not for a time before the origin.
  const auto since = time - origin;
  auto periods = since / period;
  // With period 16, time -5 divides to 0; stepping down to -1 makes the result the origin.
  if (since < since.zero() && since % period != since.zero()) --periods;
  return origin + (periods + 1) * period;
}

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
  // The search is strictly after its time, so one nanosecond less admits a refresh exactly
  // `still_for` away.
  return FirstRefreshAfter(next_, period, now + still_for - std::chrono::nanoseconds(1));
}

void RefreshPace::Slept(Clock::time_point wake, bool woken_early,
                        std::chrono::nanoseconds period) {
  if (!woken_early) {
    next_ = wake;
    return;
  }
  // Division drops the remainder: woken 40 ms on with a 16 ms period, it moves 32.
  next_ += (Clock::now() - next_) / period * period;
}

}  // namespace vortamis
