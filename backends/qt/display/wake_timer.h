#pragma once

#include <QTimer>
#include <chrono>
#include <memory>

namespace vortamis {

// The one timer that ends a display's sleep in the event loop: made once, since making one
// for each sleep costs about as much as the sleep's own wake-up.
class WakeTimer {
 public:
  // The whole milliseconds left until `wake`, rounded up; zero or less when it has passed.
  static std::chrono::milliseconds Left(std::chrono::steady_clock::time_point wake);

  // Starts it to fire after `left` (more than zero); Fired() is false until it does.
  void Start(std::chrono::milliseconds left);
  // Woken by an event: the timer must not wake the next sleep.
  void Stop();
  bool Fired() const { return fired_; }

 private:
  std::unique_ptr<QTimer> timer_;
  bool fired_ = false;
};

}  // namespace vortamis
