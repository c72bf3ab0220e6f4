#include "backends/qt/display/monitor_covers.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "backends/qt/x11/x11_holding.h"
#include "backends/qt/x11/x11_window_states.h"
#include "backends/qt/x11/x11_windows.h"

namespace vortamis {
namespace {

class CoverWidget : public QWidget {
 public:
  // Like the saver window, one that no window manager manages, so none can iconify it.
  CoverWidget(QScreen& screen, FormWidget& form, X11EventRouter& router)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint),
        form_(&form),
        router_(router) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setCursor(Qt::BlankCursor);
    // Before the native window exists, so it is made on that monitor's X screen.
    setScreen(&screen);
    setGeometry(screen.geometry());
    const std::vector<std::string> states{"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR",
                                          "_NET_WM_STATE_SKIP_PAGER"};
    const auto native = static_cast<WindowHandle>(winId());
    X11AddWindowStates(native, states);
    // The server paints it black: Qt paints nothing, so it keeps no buffer the monitor's size.
    if (X11SetBlackBackground(native)) setUpdatesEnabled(false);
    // Unmapped by another client, it comes back at once.
    X11SelectEvents(native, kX11StructureEvents);
    watch_ = router_.Watch(native, [this, native](const X11Event& event) {
      if (event.kind == X11Event::Kind::kUnmapped && event.window == native) {
        QTimer::singleShot(0, this, [native] { X11MapRaised(native); });
      }
      return false;
    });
  }
  ~CoverWidget() override { router_.Unwatch(watch_); }

 protected:
  bool event(QEvent* event) override {
    if (form_ && form_->TakeCoverInput(*event)) return true;
    if (event->type() == QEvent::Close) {
      event->ignore();  // only the run's end takes the covers away
      return true;
    }
    return QWidget::event(event);
  }

  void paintEvent(QPaintEvent* event) override {
    QPainter(this).fillRect(event->rect(), Qt::black);
  }

 private:
  QPointer<FormWidget> form_;
  X11EventRouter& router_;
  int watch_ = 0;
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
    for (auto& cover : covers_) cover.release()->deleteLater();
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
    auto cover = std::make_unique<CoverWidget>(*screen, *form_, router_);
    cover->showFullScreen();
    covers_.push_back(std::move(cover));
  }
  // The form keeps the keyboard: it is raised over the covers' activation.
  form_->raise();
  form_->activateWindow();
}

}  // namespace vortamis
