#pragma once

#include <QDialog>
#include <QFrame>

#include "backends/qt/password/password_check.h"
#include "backends/qt/password/password_store.h"
#include "backends/qt/password/wrong_password_delay.h"

class QLabel;
class QLineEdit;
class QEventLoop;
class QTimer;

namespace vortamis {

// The change dialog: the old password while one is set, the new one and its confirmation.
// Children by object name: "old_password", "new_password", "confirm_password", "message".
class PasswordChangeDialog : public QDialog {
 public:
  explicit PasswordChangeDialog(PasswordStore& store, QWidget* parent = nullptr);

 private:
  void TryChange();
  void Tell(const QString& text);

  PasswordStore& store_;
  PasswordStore::State state_;
  QLineEdit* old_password_ = nullptr;
  QLineEdit* new_password_;
  QLineEdit* confirm_password_;
  QLabel* message_;
};

// 0 when the stored password was changed or removed, 1 when the dialog was cancelled.
std::int32_t ChangePassword(PasswordStore& store);

// The prompt over the running saver: a panel inside the saver's own window, so that the
// saver's keyboard and pointer grab stays where it is while the user types.
// Children by object name: "password", "message"; the panel itself is "password_prompt".
// The password is checked on a thread of its own; meanwhile the prompt says so and takes no
// other try. After a wrong password the field stays closed for the delay's wait, and the
// message says how long; the prompt then goes. Opened while a wait is still running, it
// says how long is left and opens the field when the wait is over. A check that cannot
// run (memory) says so, and the field opens again at once: no try is counted.
class PasswordPrompt : public QFrame {
 public:
  PasswordPrompt(const PasswordStore& store, WrongPasswordDelay& delay, QWidget* saver);

  // Waits until the user has answered; true on a match, or when the password was removed
  // meanwhile (no password: any stop request ends the run). One try only.
  bool Ask();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Check();
  void Judge(PasswordStore::Verdict verdict);
  void Centre();
  // Shows the wait that is left, and ends it: the field opens again, or (after a wrong
  // password in this prompt) the prompt goes.
  void FollowWait();

  const PasswordStore& store_;
  WrongPasswordDelay& delay_;
  QLineEdit* password_;
  QLabel* message_;
  QTimer* wait_tick_;
  PasswordCheck check_;
  bool tried_ = false;
  QEventLoop* loop_ = nullptr;
};

// Asks for the password over `saver` (in a window of its own when there is none). True at
// once, with no prompt, when no password is stored (any longer).
bool VerifyPassword(const PasswordStore& store, WrongPasswordDelay& delay, QWidget* saver);

}  // namespace vortamis
