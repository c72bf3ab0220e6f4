#include "backends/qt/display/quiet_wait.h"

#include <glib.h>

#include <QAbstractEventDispatcher>
#include <algorithm>
#include <cerrno>
#include <ctime>

namespace vortamis {
namespace {

// GLib polls its descriptors with poll() itself, passing these as they are.
static_assert(sizeof(GPollFD) == sizeof(pollfd));

bool LoopIsGlibs() {
  const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
}

timespec Relative(std::chrono::nanoseconds left) {
  left = std::max(left, std::chrono::nanoseconds(0));
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  return timespec{static_cast<std::time_t>(seconds.count()),
                  static_cast<long>((left - seconds).count())};
}

}  // namespace

GPollFD* QuietWait::Polled() { return reinterpret_cast<GPollFD*>(fds_.data()); }

QuietWait::Outcome QuietWait::Until(std::chrono::steady_clock::time_point wake) {
  if (!glib_) glib_ = LoopIsGlibs();
  if (!*glib_) return Outcome::kNotHere;
  // The loop of the main thread runs on GLib's default context.
  GMainContext* context = g_main_context_default();
  if (!g_main_context_acquire(context)) return Outcome::kNotHere;
  for (;;) {
    gint priority = 0;
    bool due = g_main_context_prepare(context, &priority);
    gint timeout_ms = -1;
    if (fds_.empty()) fds_.resize(8);
    gint count = 0;
    for (;;) {
      count = g_main_context_query(context, priority, &timeout_ms, Polled(),
                                   static_cast<gint>(fds_.size()));
      if (count <= static_cast<gint>(fds_.size())) break;
      fds_.resize(static_cast<std::size_t>(count));
    }
    const auto now = std::chrono::steady_clock::now();
    auto until = wake;
    // A timer of the loop's own that comes before `wake` is work for the loop.
    if (timeout_ms >= 0) until = std::min(until, now + std::chrono::milliseconds(timeout_ms));
    if (!due && until > now) {
      const timespec left = Relative(until - now);
      if (ppoll(fds_.data(), static_cast<nfds_t>(count), &left,
                nullptr) < 0 &&
          errno == EINTR) {
        due = true;  // a signal: the loop's handlers may want to see it
      }
    }
    due = g_main_context_check(context, priority, Polled(), count) || due;
    if (due) {
      g_main_context_release(context);
      return Outcome::kDue;
    }
    if (std::chrono::steady_clock::now() >= wake) {
      g_main_context_release(context);
      return Outcome::kReached;
    }
    // Woken for nothing (the loop's wake-up with no work behind it): sleep on.
  }
}

}  // namespace vortamis
