#include "backends/qt/password/password_dialogs.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/error.h"

namespace vortamis {
namespace {

// Long enough to read "Wrong password", even when the wait after it is shorter.
constexpr int kWrongPasswordShown_ms = 800;
// How often the message counts the wait down.
constexpr int kWaitTick_ms = 250;
constexpr int kPromptWidth_px = 380;

QLineEdit* PasswordField(QWidget* parent, const char* name) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setEchoMode(QLineEdit::Password);
  // Nothing typed here may leave through the clipboard or an input method's memory.
  field->setContextMenuPolicy(Qt::NoContextMenu);
  field->setAttribute(Qt::WA_InputMethodEnabled, false);
  return field;
}

QString UnreadableNotice(const PasswordStore& store) {
  return QString("The stored password in %1 cannot be read or is damaged, so the screen "
                 "saver cannot be ended. Enter a new password to replace it, or leave both "
                 "fields empty to remove it.")
      .arg(QString::fromStdString(store.File().string()));
}

// Why the prompt cannot open the lock, or empty when a password is stored well.
QString StoreProblem(const PasswordStore& store, PasswordStore::State state) {
  const QString file = QString::fromStdString(store.File().string());
  switch (state) {
    case PasswordStore::State::kUnreadable:
      return QString("The password store %1 is unreadable, so no password can end the screen "
                     "saver.").arg(file);
    case PasswordStore::State::kDamaged:
      return QString("The stored password in %1 is damaged, so no password can end the screen "
                     "saver.").arg(file);
    case PasswordStore::State::kSet:
    case PasswordStore::State::kNone:
      break;
  }
  return {};
}

// The cursor shows over the prompt although the saver keeps its display count below 0.
class VisibleCursor {
 public:
  // Qt stacks override cursors, so each set needs exactly one restore; a copy of this object would
  // restore twice.
  VisibleCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
  ~VisibleCursor() { QGuiApplication::restoreOverrideCursor(); }
  VisibleCursor(const VisibleCursor&) = delete;
  VisibleCursor& operator=(const VisibleCursor&) = delete;
};

const char* const kCannotCheck =
    "The password cannot be checked now: not enough memory. Try again in a while.";

// Whole seconds, rounded up, so that "1 second" is said until the field opens.
QString Seconds(std::chrono::milliseconds wait) {
  // 1 ms and 1000 ms both give 1, 1001 ms gives 2, and only a wait of 0 gives 0.
  const auto seconds = static_cast<int>((wait.count() + 999) / 1000);
  return seconds == 1 ? QString("1 second") : QString("%1 seconds").arg(seconds);
}

}  // namespace

// The state is read once, at opening; it decides the fields and the notice here and is used again
// in TryChange.
PasswordChangeDialog::PasswordChangeDialog(PasswordStore& store, QWidget* parent)
    : QDialog(parent), store_(store), state_(store.CurrentState()) {
  setWindowTitle("Change Screen Saver Password");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QFormLayout;
  // Only a well-stored password can be compared with. In the other states there is no such field,
  // and TryChange skips the check.
  if (state_ == PasswordStore::State::kSet) {
    old_password_ = PasswordField(this, "old_password");
    fields->addRow("&Old password:", old_password_);
  }
  new_password_ = PasswordField(this, "new_password");
  confirm_password_ = PasswordField(this, "confirm_password");
  fields->addRow("&New password:", new_password_);
  fields->addRow("&Confirm new password:", confirm_password_);
  layout->addLayout(fields);

  message_ = new QLabel(this);
  message_->setObjectName("message");
  message_->setWordWrap(true);
  switch (state_) {
    case PasswordStore::State::kUnreadable:
    case PasswordStore::State::kDamaged:
      message_->setText(UnreadableNotice(store_));
      break;
    case PasswordStore::State::kSet:
      message_->setText("Leave the new password empty to turn the password off.");
      break;
    case PasswordStore::State::kNone:
      message_->setText("No password is set. With one, the screen saver ends only after it "
                        "is entered.");
      break;
  }
  layout->addWidget(message_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { TryChange(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  setMinimumWidth(kPromptWidth_px);
}

void PasswordChangeDialog::Tell(const QString& text) {
  message_->setText(text);
  // The fields have been emptied by now, so typing starts again at the topmost one.
  QWidget* first = old_password_ ? old_password_ : new_password_;
  first->setFocus();
}

void PasswordChangeDialog::TryChange() {
  // Every field is emptied whatever the outcome, so a refused try leaves nothing behind.
  const LockedPassword new_password = LockedPassword::Take(*new_password_);
  const LockedPassword confirmation = LockedPassword::Take(*confirm_password_);
  const LockedPassword old_password =
      old_password_ ? LockedPassword::Take(*old_password_) : LockedPassword();
  // An empty new password removes the stored one: one that could not be held must not.
  if (!new_password.Held() || !confirmation.Held() || (old_password_ && !old_password.Held())) {
    Tell(QString(kCannotCheck) + " Nothing was changed.");
    return;
  }
  if (old_password_) {
    switch (store_.Check(old_password.View())) {
      case PasswordStore::Verdict::kMatch:
        break;
      case PasswordStore::Verdict::kWrong:
        Tell("The old password is wrong. Nothing was changed.");
        return;
      case PasswordStore::Verdict::kCannotCheck:
        Tell(QString(kCannotCheck) + " Nothing was changed.");
        return;
    }
  }
  if (new_password.View() != confirmation.View()) {
    Tell("The new password and its confirmation differ. Nothing was changed.");
    return;
  }
  if (new_password.View().empty() && state_ == PasswordStore::State::kNone) {
    Tell("No password is set. Enter a new password, or Cancel.");
    return;
  }
  try {
    store_.Replace(new_password.View());
  } catch (const PlatformError& error) {
    Tell(QString("The password could not be saved (%1). Nothing was changed.")
             .arg(QString::fromStdString(error.what())));
    return;
  }
  accept();
}

// Returns 0 once the store has been changed and 1 when the dialog was cancelled.
std::int32_t ChangePassword(PasswordStore& store) {
  PasswordChangeDialog dialog(store);
  return dialog.exec() == QDialog::Accepted ? 0 : 1;
}

PasswordPrompt::PasswordPrompt(const PasswordStore& store, WrongPasswordDelay& delay,
                               QWidget* saver)
    : QFrame(saver), store_(store), delay_(delay), wait_tick_(new QTimer(this)), check_(store) {
  setObjectName("password_prompt");
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  // A colour of its own, which the scene never draws.
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(32, 48, 64));
  colours.setColor(QPalette::WindowText, Qt::white);
  setPalette(colours);
  // Clicks and moves over the prompt are not stop requests for the saver beneath.
  setAttribute(Qt::WA_NoMousePropagation);
  if (!saver) {
    setWindowTitle("Screen Saver Password");
    setWindowModality(Qt::ApplicationModal);
  }

  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel("Enter the screen-saver password to end the screen saver.", this);
  title->setWordWrap(true);
  layout->addWidget(title);
  password_ = PasswordField(this, "password");
  layout->addWidget(password_);
  message_ = new QLabel(StoreProblem(store_, store_.CurrentState()), this);
  message_->setObjectName("message");
  message_->setWordWrap(true);
  layout->addWidget(message_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { Check(); });
  connect(buttons, &QDialogButtonBox::rejected, this, [this] {
    if (loop_) loop_->exit(0);
  });
  connect(password_, &QLineEdit::returnPressed, this, [this] { Check(); });
  layout->addWidget(buttons);
  setFixedWidth(kPromptWidth_px);
  wait_tick_->setInterval(kWaitTick_ms);
  connect(wait_tick_, &QTimer::timeout, this, [this] { FollowWait(); });
}

void PasswordPrompt::Centre() {
  // The position depends on the final size, so that is settled first. On a saver 1920 pixels wide,
  // the 380-pixel prompt then starts at (1920 - 380) / 2 = 770.
  adjustSize();
  if (QWidget* saver = parentWidget()) {
    move((saver->width() - width()) / 2, (saver->height() - height()) / 2);
  }
}

// Blocks in a local event loop until the try is decided; true only when Check accepted the
// password.
bool PasswordPrompt::Ask() {
  QEventLoop loop;
  loop_ = &loop;
  tried_ = false;
  // The delay belongs to the caller and outlasts a prompt, so a wait begun in an earlier one still
  // holds here and closing the prompt does not shorten it.
  if (delay_.Left(WrongPasswordDelay::Clock::now()).count() > 0) {
    password_->setEnabled(false);
    // Called at once so that the message shows now and not only after the first tick.
    FollowWait();
    wait_tick_->start();
  }
  Centre();
  show();
  raise();
  password_->setFocus();
  const bool accepted = loop.exec() == 1;
  // Cleared before the loop goes out of scope; Check, FollowWait and the key handler test this
  // pointer, so a late event does not touch a dead loop.
  loop_ = nullptr;
  hide();
  return accepted;
}

void PasswordPrompt::Check() {
  if (!loop_ || !password_->isEnabled() || check_.Running()) return;
  LockedPassword password = LockedPassword::Take(*password_);
  const PasswordStore::State state = store_.CurrentState();
  if (state == PasswordStore::State::kNone) {
    loop_->exit(1);
    return;
  }
  password_->setEnabled(false);
  const QString problem = StoreProblem(store_, state);
  if (!problem.isEmpty()) {
    // No password can open the lock: waiting would not help, nor is any guess counted.
    tried_ = true;
    message_->setText(problem);
    QTimer::singleShot(kWrongPasswordShown_ms, loop_, [loop = loop_] { loop->exit(0); });
    return;
  }
  message_->setText("Checking the password...");
  check_.Start(std::move(password), [this](PasswordStore::Verdict verdict) { Judge(verdict); });
}

void PasswordPrompt::Judge(PasswordStore::Verdict verdict) {
  if (!loop_) return;  // the prompt was sent away meanwhile
  switch (verdict) {
    case PasswordStore::Verdict::kMatch:
      message_->clear();
      loop_->exit(1);
      return;
    case PasswordStore::Verdict::kCannotCheck:
      // Neither right nor wrong: no wait is added, and the next try may succeed.
      message_->setText(kCannotCheck);
      password_->setEnabled(true);
      password_->setFocus();
      return;
    case PasswordStore::Verdict::kWrong:
      break;
  }
  // Removed or spoiled while it was checked: as if the try had been made afterwards.
  const PasswordStore::State state = store_.CurrentState();
  if (state == PasswordStore::State::kNone) {
    loop_->exit(1);
    return;
  }
  tried_ = true;
  if (const QString problem = StoreProblem(store_, state); !problem.isEmpty()) {
    message_->setText(problem);
    QTimer::singleShot(kWrongPasswordShown_ms, loop_, [loop = loop_] { loop->exit(0); });
    return;
  }
  const auto now = WrongPasswordDelay::Clock::now();
  delay_.NoteWrong(now);
  message_->setText(
      QString("Wrong password. Try again in %1.").arg(Seconds(delay_.Left(now))));
  wait_tick_->start();
}

// Runs on each tick. While time is left it only renews the message; after that it closes a prompt
// whose try is spent, or opens the field when the wait came from an earlier prompt.
void PasswordPrompt::FollowWait() {
  const auto left = delay_.Left(WrongPasswordDelay::Clock::now());
  if (left.count() > 0) {
    message_->setText(tried_ ? QString("Wrong password. Try again in %1.").arg(Seconds(left))
                             : QString("After the wrong passwords, the next try is possible "
                                       "in %1.").arg(Seconds(left)));
    return;
  }
  wait_tick_->stop();
  if (tried_) {
    if (loop_) loop_->exit(0);  // one try only; the next stop request opens a prompt afresh
    return;
  }
  // The store is looked at afresh: this clears the countdown, or tells of a store that cannot be
  // used.
  message_->setText(StoreProblem(store_, store_.CurrentState()));
  password_->setEnabled(true);
  password_->setFocus();
}

void PasswordPrompt::keyPressEvent(QKeyEvent* event) {
  // Escape cancels during a wait too, as it does not depend on the field being enabled.
  if (event->key() == Qt::Key_Escape && loop_) loop_->exit(0);
  // No keystroke typed at the prompt reaches the saver as a stop request.
  event->accept();
}

void PasswordPrompt::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

// With no password set, nothing is shown and the saver may end; an unreadable or damaged store
// still brings up the prompt.
bool VerifyPassword(const PasswordStore& store, WrongPasswordDelay& delay, QWidget* saver) {
  if (store.CurrentState() == PasswordStore::State::kNone) return true;
  // Declared before the prompt, so the cursor is restored only after the prompt has gone.
  const VisibleCursor cursor;
  PasswordPrompt prompt(store, delay, saver);
  return prompt.Ask();
}

}  // namespace vortamis
