#include "backends/qt/lock/scene_link.h"

#include <unistd.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSocketNotifier>

#include "backends/qt/forms/form_widget.h"

namespace vortamis {
namespace {

// Input from before the form could take it; the oldest is dropped beyond this.
constexpr std::size_t kMostPending = 256;

}  // namespace

SceneLink::SceneLink(int lock_fd, std::function<FormWidget*()> form)
    : fd_(lock_fd), form_(std::move(form)) {
  // Wakes the frame loop's wait when the lock sends something.
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                   [this] { Read(); });
}

SceneLink::~SceneLink() {
  notifier_.reset();
  close(fd_);
}

void SceneLink::Read() {
  while (!gone_) {
    const std::optional<LockMessage> message = ReceiveLockMessage(fd_, false, gone_);
    if (!message) break;
    // An answer comes only while AskLock waits for it.
    if (message->kind == LockMessage::Kind::kAnswer) continue;
    if (pending_.size() >= kMostPending) pending_.erase(pending_.begin());
    pending_.push_back(*message);
  }
  if (gone_) notifier_->setEnabled(false);
}

// What the lock sent was read when it came (the notifier): here it only goes to the form.
void SceneLink::Poll() {
  FormWidget* form = form_();
  if (!form || !form->isVisible()) return;
  if (gone_) {
    pending_.clear();
    form->RequestStop();
    return;
  }
  std::vector<LockMessage> messages;
  messages.swap(pending_);
  for (const LockMessage& message : messages) Deliver(*form, message);
}

void SceneLink::Deliver(FormWidget& form, const LockMessage& message) {
  const auto modifiers = static_cast<Qt::KeyboardModifiers>(message.modifiers);
  switch (message.kind) {
    case LockMessage::Kind::kKey: {
      QKeyEvent key(QEvent::KeyPress, message.key, modifiers, QString::fromStdString(message.text));
      form.TakeCoverInput(key);
      break;
    }
    case LockMessage::Kind::kClick: {
      const QPointF at(0, 0);
      QMouseEvent click(QEvent::MouseButtonRelease, at, form.mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, modifiers);
      form.TakeCoverInput(click);
      break;
    }
    case LockMessage::Kind::kMove: {
      const QPointF at(message.x, message.y);
      QMouseEvent move(QEvent::MouseMove, at, form.mapToGlobal(at), Qt::NoButton,
                       static_cast<Qt::MouseButtons>(message.buttons), modifiers);
      form.TakeCoverInput(move);
      break;
    }
    default:
      break;
  }
}

bool SceneLink::AskLock() {
  if (gone_) return true;
  LockMessage verify;
  verify.kind = LockMessage::Kind::kVerify;
  if (!SendLockMessage(fd_, verify)) return true;
  // The scene waits while the lock asks: nothing of it needs to move meanwhile.
  for (;;) {
    const std::optional<LockMessage> message = ReceiveLockMessage(fd_, true, gone_);
    if (gone_) return true;
    if (message && message->kind == LockMessage::Kind::kAnswer) return message->accepted;
  }
}

}  // namespace vortamis
