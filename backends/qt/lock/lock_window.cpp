#include "backends/qt/lock/lock_window.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>

#include "backends/qt/forms/qt_controls.h"
#include "backends/qt/lock/lock_x11.h"
#include "backends/qt/x11/x11_windows.h"
#include "resources/icons.h"

namespace vortamis {

LockWindow::LockWindow(const QString& caption, Hooks hooks, QScreen* screen, const QRect& area)
    : RemakableWidget(nullptr,
                      Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint),
      hooks_(std::move(hooks)) {
  setWindowTitle(caption);
  setWindowIcon(QIcon(QPixmap::fromImage(ToQImage(RenderApplicationIcon()))));
  setCursor(Qt::BlankCursor);
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The server paints it: a backing store of the root's size would cost more than the scene.
  setUpdatesEnabled(false);
  // Before the native window exists, so that it is made on that X screen.
  if (screen) setScreen(screen);
  setGeometry(area.isEmpty() ? X11RootArea() : area);
  native_ = static_cast<WindowHandle>(winId());
  X11SetBlackBackground(native_);
}

bool LockWindow::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      if (hooks_.input) hooks_.input(*event);
      return true;
    case QEvent::Close:
      event->ignore();  // only the password ends the lock
      return true;
    case QEvent::Move:
    case QEvent::Resize:
      if (hooks_.moved) hooks_.moved();
      return RemakableWidget::event(event);
    case QEvent::WinIdChange: {
      const auto native = static_cast<WindowHandle>(internalWinId());
      // The first window, made in the constructor, is no news.
      if (native != 0 && native != native_ && native_ != 0) {
        native_ = native;
        X11SetBlackBackground(native_);
        if (hooks_.native_window_made) hooks_.native_window_made();
      }
      return RemakableWidget::event(event);
    }
    default:
      return RemakableWidget::event(event);
  }
}

}  // namespace vortamis
