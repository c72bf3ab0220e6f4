#include "backends/qt/wayland/compositor_pace.h"

#include <poll.h>
#include <wayland-client.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <utility>

namespace vortamis {

CompositorPace::CompositorPace(WaylandConnection& connection)
    : connection_(connection),
      notifier_(wl_display_get_fd(connection.Display()), QSocketNotifier::Read) {
  QObject::connect(&notifier_, &QSocketNotifier::activated, [this] {
    compositor_spoke_ = true;
    DispatchUntil(std::chrono::steady_clock::now());
  });
}

void CompositorPace::SetLost() {
  lost_ = true;
  notifier_.setEnabled(false);
}

void CompositorPace::Flush() {
  if (wl_display_flush(connection_.Display()) < 0 && errno != EAGAIN) SetLost();
}

bool CompositorPace::DispatchUntil(std::chrono::steady_clock::time_point wake) {
  if (lost_) return false;
  wl_display* display = connection_.Display();
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0) break;
  }
  wl_display_flush(display);
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(wake - std::chrono::steady_clock::now());
  pollfd ready{wl_display_get_fd(display), POLLIN, 0};
  const int timeout_ms = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
  if (poll(&ready, 1, timeout_ms) > 0) {
    wl_display_read_events(display);
  } else {
    wl_display_cancel_read(display);
  }
  const int dispatched = wl_display_dispatch_pending(display);
  if (dispatched < 0 || wl_display_get_error(display) != 0) {
    SetLost();
    return false;
  }
  return dispatched > 0;
}

void CompositorPace::Roundtrip() {
  if (lost_) return;
  if (wl_display_roundtrip(connection_.Display()) < 0) SetLost();
}

void CompositorPace::WaitForRefresh(std::chrono::nanoseconds period,
                                    const std::function<bool()>& frame_due) {
  // Woken at a refresh after a still spell: the compositor shows what comes now at its next
  // one, as it would what a wait for that refresh sent. No wake-up of its own for it.
  if (std::exchange(at_refresh_, false)) return;
  if (frame_due()) {
    // The compositor tells when the last picture reached the screen: the next may go then.
    // One that does not answer (its output off) is not waited for beyond two refreshes.
    const auto give_up = std::chrono::steady_clock::now() + 2 * period;
    while (frame_due() && std::chrono::steady_clock::now() < give_up) DispatchUntil(give_up);
    if (!frame_due()) {
      pace_.RefreshedNow();
      return;
    }
  }
  pace_.SleepToNext(period);
}

void CompositorPace::SleepWhileStill(std::chrono::milliseconds still_for,
                                     std::chrono::nanoseconds period,
                                     const std::function<bool()>& input_posted) {
  const std::optional<RefreshPace::Clock::time_point> wake = pace_.WakeAfter(still_for, period);
  if (!wake) return;
  const bool woken_early = WaitForEventUntil(*wake, input_posted);
  pace_.Slept(*wake, woken_early, period);
  at_refresh_ = !woken_early;
}

bool CompositorPace::WaitForEventUntil(std::chrono::steady_clock::time_point wake,
                                       const std::function<bool()>& input_posted) {
  const std::chrono::milliseconds left = WakeTimer::Left(wake);
  if (left.count() <= 0) return false;
  // What was read already is handled now: the event loop wakes only for what comes next.
  wl_display_dispatch_pending(connection_.Display());
  Flush();
  wake_timer_.Start(left);
  for (;;) {
    compositor_spoke_ = false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // A frame shown or a buffer given back changes nothing the scene waits for.
    if (wake_timer_.Fired() || input_posted() || !compositor_spoke_ || lost_) break;
  }
  wake_timer_.Stop();
  return !wake_timer_.Fired();
}

}  // namespace vortamis
