/*
 * Counts wrong passwords and turns the count into the earliest moment of the next try, measured on
 * the caller's clock reading.
 */
#include "backends/qt/password/wrong_password_delay.h"

#include <algorithm>

namespace vortamis {
namespace {

constexpr std::chrono::milliseconds kFirstWait{1000};
constexpr std::chrono::milliseconds kLongestWait{30000};

}  // namespace

std::chrono::milliseconds WrongPasswordDelay::After(int wrong_tries) {
  if (wrong_tries <= 0) return std::chrono::milliseconds(0);
  std::chrono::milliseconds wait = kFirstWait;
  // Stopping at the cap keeps the doubling from overflowing: six wrong tries reach 32000 ms, cut
  // to 30000 below.
  for (int i = 1; i < wrong_tries && wait < kLongestWait; ++i) wait *= 2;
  return std::min(wait, kLongestWait);
}

void WrongPasswordDelay::NoteWrong(Clock::time_point now) {
  ++wrong_tries_;
  next_try_ = now + After(wrong_tries_);
}

std::chrono::milliseconds WrongPasswordDelay::Left(Clock::time_point now) const {
  if (now >= next_try_) return std::chrono::milliseconds(0);
  // Rounded up, so that 0.2 ms left reads as 1 ms and not as zero.
  return std::chrono::ceil<std::chrono::milliseconds>(next_try_ - now);
}

}  // namespace vortamis
