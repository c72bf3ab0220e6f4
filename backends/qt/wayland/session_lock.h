#pragma once

#include <functional>

struct ext_session_lock_manager_v1;
struct ext_session_lock_v1;

namespace vortamis {

// The compositor's session lock as this program holds it: asked for, locked, perhaps
// finished by the compositor, and handed back unlocked only once the password was right.
class SessionLock {
 public:
  SessionLock() = default;
  ~SessionLock();
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;

  // Asks `manager` for the lock; `on_locked` runs when the compositor has locked.
  void Ask(ext_session_lock_manager_v1* manager, std::function<void()> on_locked);
  // The lock asked for, to make its surfaces with; null when none is held.
  ext_session_lock_v1* Object() const { return lock_; }
  bool Locked() const { return locked_; }
  // Another program held the lock, or the compositor ended ours its own way.
  bool Finished() const { return finished_; }
  // The password was right: the lock may be handed back unlocked.
  void AllowUnlock() { unlock_allowed_ = true; }
  // Hands the lock back and says whether it went: a locked session stays locked without the
  // password (the compositor keeps it so for a locker that goes). A lock never granted, or
  // finished, is only destroyed: it is not ours to unlock.
  bool Release();

 private:
  friend struct SessionLockListeners;

  ext_session_lock_v1* lock_ = nullptr;
  bool locked_ = false;
  bool finished_ = false;
  bool unlock_allowed_ = false;
  std::function<void()> on_locked_;
};

}  // namespace vortamis
