#pragma once

#include <QSocketNotifier>
#include <chrono>
#include <functional>

#include "backends/qt/display/refresh_pace.h"
#include "backends/qt/display/wake_timer.h"
#include "backends/qt/wayland/wayland_connection.h"

namespace vortamis {

// The traffic with the compositor and the frame loop's pace on it: requests sent, events
// read and handled as they come (the socket wakes Qt's event loop), the waits for a refresh
// or through a still spell, and a connection that is gone.
class CompositorPace {
 public:
  explicit CompositorPace(WaylandConnection& connection);
  CompositorPace(const CompositorPace&) = delete;
  CompositorPace& operator=(const CompositorPace&) = delete;

  // Sends what is queued.
  void Flush();
  void Roundtrip();
  // Reads and handles what the compositor sent, waiting for it until `wake` at most;
  // whether anything was handled.
  bool DispatchUntil(std::chrono::steady_clock::time_point wake);
  // The compositor is gone (or ended the connection): nothing more will come.
  bool Lost() const { return lost_; }

  // Until the next refresh of `period`: at once when a still spell just ended at one,
  // else when `frame_due` stops (the compositor showed the last picture) or by the clock.
  void WaitForRefresh(std::chrono::nanoseconds period, const std::function<bool()>& frame_due);
  // Through a still spell of `still_for`, to a refresh of `period`; ends early when
  // `input_posted` says so after an event the compositor or Qt handled.
  void SleepWhileStill(std::chrono::milliseconds still_for, std::chrono::nanoseconds period,
                       const std::function<bool()>& input_posted);

 private:
  bool WaitForEventUntil(std::chrono::steady_clock::time_point wake,
                         const std::function<bool()>& input_posted);
  void SetLost();

  WaylandConnection& connection_;
  QSocketNotifier notifier_;
  bool lost_ = false;
  WakeTimer wake_timer_;
  bool compositor_spoke_ = false;  // since the last sleep began
  RefreshPace pace_;
  bool at_refresh_ = false;  // the still spell just ended at the refresh it waited for
};

}  // namespace vortamis
