#include "backends/qt/process/termination_signal.h"

#include <QSocketNotifier>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace vortamis {
namespace {

// The one value a signal handler can reach: it gets no argument of ours. Owned by the
// live TerminationSignal, -1 otherwise.
std::atomic<int> termination_write_fd{-1};

void OnTerminationSignal(int) {
  const int fd = termination_write_fd.load();
  if (fd < 0) return;
  const char byte = 1;
  // Nothing to do on failure: a full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
}

}  // namespace

TerminationSignal::TerminationSignal(std::function<void()> on_signal)
    : on_signal_(std::move(on_signal)) {
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  read_fd_ = fds[0];
  write_fd_ = fds[1];
  notifier_ = std::make_unique<QSocketNotifier>(read_fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    Drain();
    if (on_signal_) on_signal_();
  });
  termination_write_fd.store(write_fd_);
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, &previous_);
}

void TerminationSignal::Drain() {
  char bytes[16];
  while (read(read_fd_, bytes, sizeof bytes) > 0) received_ = true;
}

bool TerminationSignal::Release() {
  if (read_fd_ < 0) return received_;
  sigaction(SIGTERM, &previous_, nullptr);
  termination_write_fd.store(-1);
  Drain();
  notifier_.reset();
  close(read_fd_);
  close(write_fd_);
  read_fd_ = -1;
  write_fd_ = -1;
  return received_;
}

TerminationSignal::~TerminationSignal() { Release(); }

void EndByTerminationSignal() {
  std::fflush(nullptr);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigset_t only_term;
  sigemptyset(&only_term);
  sigaddset(&only_term, SIGTERM);
  sigprocmask(SIG_UNBLOCK, &only_term, nullptr);
  raise(SIGTERM);
  // Not reached: SIGTERM's default action ends the process.
  std::_Exit(128 + SIGTERM);
}

}  // namespace vortamis
