#include "backends/qt/forms/child_watch.h"

#include <QChildEvent>
#include <utility>

namespace vortamis {

ChildWatch::ChildWatch(QWidget& window, OnEvent on_event)
    : window_(&window), on_event_(std::move(on_event)) {
  window.installEventFilter(this);
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    child->installEventFilter(this);
  }
}

ChildWatch::~ChildWatch() {
  if (!window_) return;
  window_->removeEventFilter(this);
  for (QWidget* child : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    child->removeEventFilter(this);
  }
}

bool ChildWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::ChildAdded) {
    QObject* child = static_cast<QChildEvent*>(event)->child();
    if (child->isWidgetType()) child->installEventFilter(this);
  }
  on_event_(watched, event);
  return false;
}

}  // namespace vortamis
