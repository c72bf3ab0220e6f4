#include "backends/qt/wayland/session_lock.h"

#include "ext-session-lock-v1-client-protocol.h"

namespace vortamis {

struct SessionLockListeners {
  static void Locked(void* data, ext_session_lock_v1*) {
    auto* lock = static_cast<SessionLock*>(data);
    lock->locked_ = true;
    if (lock->on_locked_) lock->on_locked_();
  }
  static void Finished(void* data, ext_session_lock_v1*) {
    static_cast<SessionLock*>(data)->finished_ = true;
  }
};

namespace {

constexpr ext_session_lock_v1_listener kLockListener{&SessionLockListeners::Locked,
                                                     &SessionLockListeners::Finished};

}  // namespace

SessionLock::~SessionLock() {
  // Held without the password, it is left to the end of the connection, after which the
  // compositor keeps the session locked: destroying a granted lock is not allowed.
  if (lock_ && (!locked_ || finished_)) ext_session_lock_v1_destroy(lock_);
}

void SessionLock::Ask(ext_session_lock_manager_v1* manager, std::function<void()> on_locked) {
  on_locked_ = std::move(on_locked);
  locked_ = false;
  finished_ = false;
  lock_ = ext_session_lock_manager_v1_lock(manager);
  ext_session_lock_v1_add_listener(lock_, &kLockListener, this);
}

bool SessionLock::Release() {
  if (!lock_) return true;
  if (locked_ && !unlock_allowed_ && !finished_) return false;
  if (locked_ && !finished_) {
    ext_session_lock_v1_unlock_and_destroy(lock_);
  } else {
    ext_session_lock_v1_destroy(lock_);
  }
  lock_ = nullptr;
  locked_ = false;
  return true;
}

}  // namespace vortamis
