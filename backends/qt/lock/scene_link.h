#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "backends/qt/lock/lock_messages.h"

class QSocketNotifier;

namespace vortamis {

class FormWidget;

// The scene's end of the socket to the lock: the input the lock holds reaches the form as
// its own, so that the run's stop rules apply unchanged, and the password is the lock's to
// ask.
class SceneLink {
 public:
  // `form`: the saver's form once it is there, else null.
  SceneLink(int lock_fd, std::function<FormWidget*()> form);
  ~SceneLink();
  SceneLink(const SceneLink&) = delete;
  SceneLink& operator=(const SceneLink&) = delete;

  // From the event pump: hands the input that came to the form. Once the lock is gone,
  // the run is asked to end.
  void Poll();
  // The lock shows its prompt; true when the run may end (the password, or no lock left).
  bool AskLock();

 private:
  void Read();
  void Deliver(FormWidget& form, const LockMessage& message);

  int fd_;
  std::function<FormWidget*()> form_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::vector<LockMessage> pending_;
  bool gone_ = false;
};

}  // namespace vortamis
