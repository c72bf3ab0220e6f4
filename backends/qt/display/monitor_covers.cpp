#include "backends/qt/display/monitor_covers.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>

#include <xcb/xcb.h>

#include "backends/qt/x11/x11_windows.h"

namespace vortamis {
namespace {

// Gives the window a black background of its own, which the X server paints: Qt need paint
// nothing of it, and so keeps no buffer the size of the monitor. False where that cannot be.
bool BlackFromServer(WId window) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection || window == 0 || window > UINT32_MAX) return false;
  const auto id = static_cast<xcb_window_t>(window);
  // Black in the 24-bit visual that Qt gives an opaque window.
  const std::uint32_t black = 0;
  xcb_change_window_attributes(connection, id, XCB_CW_BACK_PIXEL, &black);
  xcb_clear_area(connection, 0, id, 0, 0, 0, 0);
  xcb_flush(connection);
  return true;
}

class CoverWidget : public RemakableWidget {
 public:
  // Like the saver window, one that no window manager manages, so none can iconify it.
  CoverWidget(QScreen& screen, FormWidget& form)
      : RemakableWidget(nullptr,
                        Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint),
        form_(&form) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setCursor(Qt::BlankCursor);
    // Before the native window exists, so it is made on that monitor's X screen.
    setScreen(&screen);
    setGeometry(screen.geometry());
    const std::vector<std::string> states{"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR",
                                          "_NET_WM_STATE_SKIP_PAGER"};
    X11AddWindowStates(static_cast<WindowHandle>(winId()), states);
    if (BlackFromServer(winId())) setUpdatesEnabled(false);
  }

 protected:
  bool event(QEvent* event) override {
    if (form_ && form_->TakeCoverInput(*event)) return true;
    if (event->type() == QEvent::Close) {
      event->ignore();  // only the run's end takes the covers away
      return true;
    }
    // A window made anew, after another client destroyed the old one, is black again.
    if (event->type() == QEvent::WinIdChange && !updatesEnabled()) BlackFromServer(winId());
    return RemakableWidget::event(event);
  }

  void paintEvent(QPaintEvent* event) override {
    QPainter(this).fillRect(event->rect(), Qt::black);
  }

 private:
  QPointer<FormWidget> form_;
};

}  // namespace

MonitorCovers::~MonitorCovers() { Uncover(); }

void MonitorCovers::Cover(FormWidget& form) {
  Uncover();
  form_ = &form;
  screen_watch_ = std::make_unique<QObject>();
  // A monitor may come or go while a cover is handling input (the password prompt waits in
  // there): the old covers go once that is over. Queued, too, because while the signal
  // runs the screen going is still in the list.
  const auto rebuild = [this] {
    for (auto& cover : covers_) {
      if (form_) form_->Guard().RemoveCover(*cover);
      cover.release()->deleteLater();
    }
    covers_.clear();
    Rebuild();
  };
  QObject::connect(qGuiApp, &QGuiApplication::screenAdded, screen_watch_.get(), rebuild,
                   Qt::QueuedConnection);
  QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, screen_watch_.get(), rebuild,
                   Qt::QueuedConnection);
  Rebuild();
}

void MonitorCovers::Uncover() {
  screen_watch_.reset();
  for (auto& cover : covers_) {
    if (form_) form_->Guard().RemoveCover(*cover);
  }
  covers_.clear();
  form_ = nullptr;
}

void MonitorCovers::Rebuild() {
  if (!form_) return;
  const QScreen* form_screen = form_->screen();
  const QRect picture_area = form_screen ? form_screen->geometry() : QRect();
  for (QScreen* screen : QGuiApplication::screens()) {
    // A mirror of the form's monitor shows the picture already.
    if (screen == form_screen) continue;
    if (form_screen && screen->virtualSiblings().contains(form_screen) &&
        screen->geometry().intersects(picture_area)) {
      continue;
    }
    auto cover = std::make_unique<CoverWidget>(*screen, *form_);
    cover->showFullScreen();
    // Unmapped, destroyed, moved, reparented or restacked by another client, it comes back
    // at once.
    form_->Guard().AddCover(*cover, screen->geometry());
    covers_.push_back(std::move(cover));
  }
  // The form keeps the keyboard: it is raised over the covers' activation.
  form_->raise();
  form_->activateWindow();
}

}  // namespace vortamis
