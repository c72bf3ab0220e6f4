/*
 * Restarts one lazily made single-shot timer for each sleep; its timeout, run by the event loop,
 * sets the flag that Start clears.
 */
#include "backends/qt/display/wake_timer.h"

namespace vortamis {

std::chrono::milliseconds WakeTimer::Left(std::chrono::steady_clock::time_point wake) {
  // 0.4 ms left gives 1, not a 0 that reads as passed.
  return std::chrono::ceil<std::chrono::milliseconds>(wake - std::chrono::steady_clock::now());
}

void WakeTimer::Start(std::chrono::milliseconds left) {
  if (!timer_) {
    timer_ = std::make_unique<QTimer>();
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { fired_ = true; });
  }
  fired_ = false;
  timer_->start(static_cast<int>(left.count()));
}

void WakeTimer::Stop() {
  if (timer_) timer_->stop();
}

}  // namespace vortamis
