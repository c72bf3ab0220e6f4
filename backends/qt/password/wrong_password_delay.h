#pragma once

#include <chrono>

namespace vortamis {

// After each wrong password the next try waits longer, so that a program typing guesses
// gets only a handful a minute. The count starts again with the run.
class WrongPasswordDelay {
 public:
  using Clock = std::chrono::steady_clock;

  // The wait after `wrong_tries` wrong passwords in a row: 1 s, doubled each time, at most
  // 30 s; none before the first.
  static std::chrono::milliseconds After(int wrong_tries);

  void NoteWrong(Clock::time_point now);
  // How long from `now` until the next try is taken; zero when it may be made now.
  std::chrono::milliseconds Left(Clock::time_point now) const;

 private:
  int wrong_tries_ = 0;
  Clock::time_point next_try_{};
};

}  // namespace vortamis
