#pragma once

#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace vortamis {

// Turns SIGTERM into a call on the event loop while it lives. The handler only writes a
// byte to a pipe; the work happens when the loop reads it.
class TerminationSignal {
 public:
  explicit TerminationSignal(std::function<void()> on_signal);
  ~TerminationSignal();
  TerminationSignal(const TerminationSignal&) = delete;
  TerminationSignal& operator=(const TerminationSignal&) = delete;

  // Stops catching SIGTERM: from now on it takes its former action (by default it ends the
  // process at once). True when one came before, so that none falls between the two.
  bool Release();

 private:
  // Empties the pipe; anything in it was a SIGTERM.
  void Drain();

  std::function<void()> on_signal_;
  bool received_ = false;
  int read_fd_ = -1;
  int write_fd_ = -1;
  struct sigaction previous_ {};
  std::unique_ptr<QSocketNotifier> notifier_;
};

// Ends the process by SIGTERM with its default action, as a program without a handler
// would have ended: for a parent that tells a signal's end from an exit status. Flushes the
// standard streams first, since nothing else will.
[[noreturn]] void EndByTerminationSignal();

}  // namespace vortamis
