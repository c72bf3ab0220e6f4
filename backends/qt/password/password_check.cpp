#include "backends/qt/password/password_check.h"

#include <QMetaObject>
#include <system_error>

namespace vortamis {

PasswordCheck::PasswordCheck(const PasswordStore& store, QObject* parent)
    : QObject(parent), store_(store) {}

PasswordCheck::~PasswordCheck() {
  if (worker_.joinable()) worker_.join();
}

bool PasswordCheck::Start(LockedPassword password, Done done) {
  if (running_) return false;
  running_ = true;
  try {
    worker_ = std::thread([this, password = std::move(password), done]() mutable {
      const PasswordStore::Verdict verdict =
          password.Held() ? store_.Check(password.View()) : PasswordStore::Verdict::kCannotCheck;
      password.Wipe();
      // Queued to this object: dropped unread if it goes before the loop delivers it.
      QMetaObject::invokeMethod(
          this, [this, verdict, done] { Finish(verdict, done); }, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    // No thread to be had, for want of memory as a rule: nothing was compared.
    QMetaObject::invokeMethod(
        this, [this, done] { Finish(PasswordStore::Verdict::kCannotCheck, done); },
        Qt::QueuedConnection);
  }
  return true;
}

void PasswordCheck::Finish(PasswordStore::Verdict verdict, const Done& done) {
  if (worker_.joinable()) worker_.join();  // it has posted this and is ending
  running_ = false;
  done(verdict);
}

}  // namespace vortamis
