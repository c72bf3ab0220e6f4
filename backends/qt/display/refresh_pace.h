#pragma once

#include <chrono>
#include <optional>

namespace vortamis {

// The first refresh after `time` of those `period` apart, one of them at `origin`; `time`
// may lie before `origin`.
std::chrono::steady_clock::time_point FirstRefreshAfter(std::chrono::steady_clock::time_point origin,
                                                        std::chrono::nanoseconds period,
                                                        std::chrono::steady_clock::time_point time);

// The refreshes of a display a period apart, as the frame loop waits for them: the next
// one after the last waited for, or after a sleep through those while nothing changes.
class RefreshPace {
 public:
  using Clock = std::chrono::steady_clock;

  // Sleeps until the refresh after the last one; one that fell behind (or the first wait)
  // starts the pace again from now.
  void SleepToNext(std::chrono::nanoseconds period);
  // A refresh seen now (the compositor showed the last picture).
  void RefreshedNow() { next_ = Clock::now(); }
  // The first refresh at or after `still_for` from now, to sleep until; nothing when this
  // is not at a refresh (the pace was lost).
  std::optional<Clock::time_point> WakeAfter(std::chrono::milliseconds still_for,
                                             std::chrono::nanoseconds period) const;
  // The sleep until `wake` ended; an event that ended it early keeps the pace from the
  // refresh before it.
  void Slept(Clock::time_point wake, bool woken_early, std::chrono::nanoseconds period);

 private:
  Clock::time_point next_{};
};

}  // namespace vortamis
