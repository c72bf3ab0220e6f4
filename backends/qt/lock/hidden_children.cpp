#include "backends/qt/lock/hidden_children.h"

#include <QApplication>

namespace vortamis {
namespace {

// Posted when a child of the form was shown, ahead of its first paint.
constexpr QEvent::Type kChildShown = static_cast<QEvent::Type>(QEvent::User + 18);

}  // namespace

HiddenChildren::HiddenChildren(QWidget& form, std::function<bool()> hiding)
    : form_(&form),
      hiding_(std::move(hiding)),
      watch_(form, [this](QObject* watched, QEvent* event) {
        if (watched != form_ && event->type() == QEvent::Show && watched->parent() == form_) {
          // Ahead of the repaint, which Qt posts at a lower priority.
          QCoreApplication::postEvent(this, new QEvent(kChildShown), Qt::HighEventPriority);
        }
      }) {}

HiddenChildren::~HiddenChildren() = default;

bool HiddenChildren::event(QEvent* event) {
  if (event->type() != kChildShown) return QObject::event(event);
  if (hiding_()) Hide();
  return true;
}

void HiddenChildren::Hide() {
  if (!form_) return;
  if (QWidget* focus = QApplication::focusWidget(); focus && form_->isAncestorOf(focus)) {
    focus_before_ = focus;
  }
  for (QWidget* child : form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow() || !child->isVisible()) continue;
    hidden_.emplace_back(child);
    child->hide();
  }
}

void HiddenChildren::ShowAgain() {
  for (const QPointer<QWidget>& child : hidden_) {
    if (child) child->show();
  }
  hidden_.clear();
  if (focus_before_) focus_before_->setFocus();
  focus_before_ = nullptr;
}

}  // namespace vortamis
