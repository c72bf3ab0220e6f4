#include "backends/qt/lock/prompt_host.h"

#include <QChildEvent>
#include <QWindow>

namespace vortamis {

PromptHost::PromptHost(WindowHandle lock_window, const QRect& area)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint),
      area_(area) {
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  winId();
  lock_window_.reset(QWindow::fromWinId(static_cast<WId>(lock_window)));
  windowHandle()->setParent(lock_window_.get());
  setGeometry(QRect(area_.center(), QSize(1, 1)));
}

PromptHost::~PromptHost() {
  hide();
  // The window is ours: it must not go with the wrapper of the lock's window.
  if (windowHandle()) windowHandle()->setParent(nullptr);
}

void PromptHost::childEvent(QChildEvent* event) {
  if (event->added() && event->child()->isWidgetType()) {
    event->child()->installEventFilter(this);
  }
  QWidget::childEvent(event);
}

bool PromptHost::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
      watched->isWidgetType() && watched->parent() == this) {
    FitChild(*static_cast<QWidget*>(watched));
  }
  return false;
}

void PromptHost::FitChild(QWidget& child) {
  const QSize size = child.size();
  // The prompt centres itself in its parent: here the parent is made to its size.
  child.move(0, 0);
  setGeometry(QRect(area_.center() - QPoint(size.width() / 2, size.height() / 2), size));
}

}  // namespace vortamis
