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

 private:
  std::function<void()> on_signal_;
  int read_fd_ = -1;
  int write_fd_ = -1;
  struct sigaction previous_ {};
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vortamis
