// The WaylandDisplay's traffic with the compositor and its pace: requests sent, events read
// and handled, the waits for a refresh or for input, a connection that is gone.
#include <poll.h>
#include <wayland-client.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <utility>

#include "backends/qt/wayland/wayland_display.h"
#include "platform/error.h"

namespace vortamis {
namespace {

constexpr double kDefaultRefreshHz = 60.0;

}  // namespace

void WaylandDisplay::Flush() {
  if (wl_display_flush(connection_.Display()) < 0 && errno != EAGAIN) {
    lost_ = true;
    notifier_.setEnabled(false);
  }
}

bool WaylandDisplay::DispatchUntil(std::chrono::steady_clock::time_point wake) {
  if (lost_) return false;
  wl_display* display = connection_.Display();
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0) break;
  }
  wl_display_flush(display);
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - std::chrono::steady_clock::now());
  pollfd ready{wl_display_get_fd(display), POLLIN, 0};
  const int timeout_ms = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
  if (poll(&ready, 1, timeout_ms) > 0) {
    wl_display_read_events(display);
  } else {
    wl_display_cancel_read(display);
  }
  const int dispatched = wl_display_dispatch_pending(display);
  if (dispatched < 0 || wl_display_get_error(display) != 0) {
    // The compositor is gone (or ended the connection): nothing more will come.
    lost_ = true;
    notifier_.setEnabled(false);
    return false;
  }
  return dispatched > 0;
}

void WaylandDisplay::Roundtrip() {
  if (lost_) return;
  if (wl_display_roundtrip(connection_.Display()) < 0) {
    lost_ = true;
    notifier_.setEnabled(false);
  }
}

void WaylandDisplay::ThrowIfLost() const {
  if (lost_) throw PlatformError(dderr::kSurfaceLost, "The compositor ended the connection");
  if (session_lock_.Locked() && session_lock_.Finished()) {
    throw PlatformError(dderr::kSurfaceLost, "The compositor ended the session lock");
  }
}

std::chrono::nanoseconds WaylandDisplay::RefreshPeriod() const {
  double hz = 0;
  const OutputCover* cover = presenter_.Cover();
  if (cover && cover->RefreshMhz() > 0) hz = cover->RefreshMhz() / 1000.0;
  if (!(hz > 1.0)) hz = kDefaultRefreshHz;
  return std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / hz));
}

void WaylandDisplay::WaitForRefresh() {
  ThrowIfLost();
  // Woken at a refresh after a still spell: the compositor shows what comes now at its next
  // one, as it would what a wait for that refresh sent. No wake-up of its own for it.
  if (std::exchange(at_refresh_, false)) return;
  const auto period = RefreshPeriod();
  if (presenter_.FrameDue()) {
    // The compositor tells when the last picture reached the screen: the next may go then.
    // One that does not answer (its output off) is not waited for beyond two refreshes.
    const auto give_up = std::chrono::steady_clock::now() + 2 * period;
    while (presenter_.FrameDue() && std::chrono::steady_clock::now() < give_up) DispatchUntil(give_up);
    if (!presenter_.FrameDue()) {
      pace_.RefreshedNow();
      return;
    }
  }
  pace_.SleepToNext(period);
}

void WaylandDisplay::SleepWhileStill(std::chrono::milliseconds still_for) {
  ThrowIfLost();
  const auto period = RefreshPeriod();
  const std::optional<RefreshPace::Clock::time_point> wake = pace_.WakeAfter(still_for, period);
  if (!wake) return;
  const bool woken_early = WaitForEventUntil(*wake);
  pace_.Slept(*wake, woken_early, period);
  at_refresh_ = !woken_early;
}

bool WaylandDisplay::WaitForEventUntil(std::chrono::steady_clock::time_point wake) {
  const std::chrono::milliseconds left = WakeTimer::Left(wake);
  if (left.count() <= 0) return false;
  // What was read already is handled now: the event loop wakes only for what comes next.
  wl_display_dispatch_pending(connection_.Display());
  Flush();
  input_.ClearPosted();
  wake_timer_.Start(left);
  for (;;) {
    compositor_spoke_ = false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // A frame shown or a buffer given back changes nothing the scene waits for.
    if (wake_timer_.Fired() || input_.Posted() || !compositor_spoke_ || lost_) break;
  }
  wake_timer_.Stop();
  ThrowIfLost();
  return !wake_timer_.Fired();
}

}  // namespace vortamis
