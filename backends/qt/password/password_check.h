#pragma once

#include <QObject>
#include <functional>
#include <thread>

#include "backends/qt/password/locked_password.h"
#include "backends/qt/password/password_store.h"

namespace vortamis {

// Checks a password against the store on a thread of its own, so that the window, the
// screen guard and the prompt keep answering while Argon2id runs. The verdict comes back
// through the event loop of the thread that started the check.
class PasswordCheck : public QObject {
 public:
  using Done = std::function<void(PasswordStore::Verdict)>;

  explicit PasswordCheck(const PasswordStore& store, QObject* parent = nullptr);
  // Waits for a check under way; its verdict is dropped.
  ~PasswordCheck() override;
  PasswordCheck(const PasswordCheck&) = delete;
  PasswordCheck& operator=(const PasswordCheck&) = delete;

  // Starts a check; false (and `done` never called) while one is under way. The password
  // is wiped as soon as it has been compared.
  bool Start(LockedPassword password, Done done);
  bool Running() const { return running_; }

 private:
  void Finish(PasswordStore::Verdict verdict, const Done& done);

  const PasswordStore& store_;
  std::thread worker_;
  bool running_ = false;
};

}  // namespace vortamis
