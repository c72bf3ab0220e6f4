#pragma once

#include <poll.h>

#include <chrono>
#include <optional>
#include <vector>

struct _GPollFD;

namespace vortamis {

// A sleep until a moment that runs none of the event loop while nothing is due: one ppoll
// on the descriptors the loop itself would poll (its wake-up, socket notifiers), ended
// early by whatever the loop would wake for (a posted event, a timer, input read by the X
// reader thread). Only where the loop is GLib's, whose sources can be asked.
class QuietWait {
 public:
  enum class Outcome {
    kReached,    // `wake` came and nothing was due
    kDue,        // the loop has work now: the caller hands over to it
    kNotHere,    // this loop cannot be asked; the caller sleeps in it instead
  };

  Outcome Until(std::chrono::steady_clock::time_point wake);

 private:
  _GPollFD* Polled();

  std::vector<pollfd> fds_;
  // Whether the loop is GLib's: asked once, the first time.
  std::optional<bool> glib_;
};

}  // namespace vortamis
