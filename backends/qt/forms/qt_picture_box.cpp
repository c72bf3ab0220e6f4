#include "forms/qt_picture_box.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QRasterWindow>

#include "forms/form_widget.h"
#include "platform/error.h"
#include "forms/qt_window.h"
#include "termination_signal.h"

namespace vortamis {

class PictureBoxWindow : public QRasterWindow {
 public:
  PictureBoxWindow(QtPictureBox& box, QWindow& parent) : QRasterWindow(&parent), box_(box) {}

 protected:
  void paintEvent(QPaintEvent*) override { box_.Paint(); }
  bool event(QEvent* event) override {
    // A close goes to the window procedure as WM_CLOSE; Qt must not end the window itself.
    if (event->type() == QEvent::Close) {
      event->ignore();
      return true;
    }
    return QRasterWindow::event(event);
  }

 private:
  QtPictureBox& box_;
};

class PictureBoxEventFilter : public QAbstractNativeEventFilter {
 public:
  explicit PictureBoxEventFilter(QtPictureBox& box) : box_(box) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~PictureBoxEventFilter() override {
    QCoreApplication::instance()->removeNativeEventFilter(this);
  }
  bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr*) override {
    return event_type == "xcb_generic_event_t" && box_.OnX11Event(message);
  }

 private:
  QtPictureBox& box_;
};

namespace {

QImage ImageOf(const RgbPicture* picture) {
  if (!picture || picture->width <= 0 || picture->height <= 0) return {};
  const QImage view(picture->rgb.data(), picture->width, picture->height, picture->width * 3,
                    QImage::Format_RGB888);
  return view.copy();
}

// Queued, so that it also works before the event loop has started.
void EndProgram() {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

}  // namespace

void PaintPictureBox(QPainter& painter, const QImage& picture, QSize box_px) {
  painter.fillRect(QRect(QPoint(0, 0), box_px), Qt::black);
  if (!picture.isNull()) painter.drawImage(QPoint(0, 0), picture);
}

QtPictureBox::QtPictureBox(FormWindows& windows, WindowProcedures& procedures,
                           QWindow& form_window, const ControlSpec& layout,
                           std::int32_t twips_per_pixel_x, std::int32_t twips_per_pixel_y)
    : windows_(windows),
      procedures_(procedures),
      picture_(ImageOf(layout.picture)),
      twips_per_pixel_x_(twips_per_pixel_x > 0 ? twips_per_pixel_x : 15),
      twips_per_pixel_y_(twips_per_pixel_y > 0 ? twips_per_pixel_y : 15),
      form_window_(&form_window),
      form_handle_(static_cast<WindowHandle>(form_window.winId())),
      parent_(form_handle_),
      close_atoms_(X11InternCloseAtoms()),
      window_(new PictureBoxWindow(*this, form_window)) {
  handle_ = static_cast<WindowHandle>(window_->winId());
  procedures_.AddWindow(handle_, *this);
  filter_ = std::make_unique<PictureBoxEventFilter>(*this);
  Move(layout.left_twips, layout.top_twips, layout.width_twips, layout.height_twips);
}

QtPictureBox::~QtPictureBox() {
  filter_.reset();
  termination_.reset();
  procedures_.RemoveWindow(handle_);
  delete window_;
  host_.reset();
}

void QtPictureBox::Move(std::int32_t left_twips, std::int32_t top_twips,
                        std::int32_t width_twips, std::int32_t height_twips) {
  size_px_ = QSize(width_twips / twips_per_pixel_x_, height_twips / twips_per_pixel_y_);
  // A native window has at least one pixel: an empty box is a hidden one.
  if (size_px_.isEmpty()) {
    window_->hide();
    return;
  }
  window_->setGeometry(left_twips / twips_per_pixel_x_, top_twips / twips_per_pixel_y_,
                       size_px_.width(), size_px_.height());
  window_->show();
}

void QtPictureBox::Paint() {
  painting_ = true;
  Deliver(WM_PAINT);
  painting_ = false;
}

std::int32_t QtPictureBox::Deliver(std::uint32_t message) {
  try {
    return procedures_.Send(handle_, message, 0, 0);
  } catch (...) {
    // Unhandled, it ends the program, as it would outside an event.
    windows_.ParkError(std::current_exception());
    QCoreApplication::exit(1);
    return 0;
  }
}

std::int32_t QtPictureBox::OwnProcedure(std::uint32_t message, std::int32_t, std::int32_t) {
  if (message == WM_PAINT) {
    if (painting_) {
      QPainter painter(window_);
      PaintPictureBox(painter, picture_, size_px_);
    } else {
      window_->requestUpdate();
    }
  }
  return 0;
}

bool QtPictureBox::OnX11Event(const void* xcb_event) {
  const X11Notice notice = ReadX11Event(xcb_event, close_atoms_);
  if (notice.kind == X11Notice::Kind::kCloseRequest && notice.window == handle_) {
    PostCloseRequest();
    return true;
  }
  if (notice.kind == X11Notice::Kind::kDestroyed && host_handle_ != 0 &&
      (notice.window == host_handle_ || notice.window == handle_)) {
    EndProgram();
  }
  return false;
}

void QtPictureBox::PostCloseRequest() {
  // Outside the X event: the procedure may unload the form and this box with it.
  QPointer<PictureBoxWindow> alive(window_);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [this, alive] {
        if (alive) Deliver(WM_CLOSE);
      },
      Qt::QueuedConnection);
}

WindowHandle QtPictureBox::SetParentWindow(WindowHandle new_parent) {
  const WindowHandle previous = parent_;
  if (new_parent == form_handle_) {
    if (!form_window_) return 0;
    window_->setParent(form_window_);
    StopWatchingHost();
    parent_ = new_parent;
    return previous;
  }
  if (windows_.Find(new_parent) != nullptr) return 0;  // only its own form's window
  std::unique_ptr<QWindow> host;
  if (X11WindowSize(new_parent)) host.reset(QWindow::fromWinId(new_parent));
  if (!host || !X11WatchStructure(new_parent)) {
    EndProgram();
    return 0;
  }
  window_->setParent(host.get());
  host_ = std::move(host);
  host_handle_ = new_parent;
  if (!termination_) termination_ = std::make_unique<TerminationSignal>(EndProgram);
  parent_ = new_parent;
  return previous;
}

void QtPictureBox::StopWatchingHost() {
  host_handle_ = 0;
  termination_.reset();
  host_.reset();
}

RECT QtPictureBox::ClientRect() const {
  return RECT{0, 0, size_px_.width(), size_px_.height()};
}

std::unique_ptr<NativeControl> CreateQtPictureBox(FormWindows& windows,
                                                  WindowProcedures& procedures,
                                                  NativeWindow& parent, const ControlSpec& layout,
                                                  std::int32_t twips_per_pixel_x,
                                                  std::int32_t twips_per_pixel_y) {
  auto* form = dynamic_cast<QtWindow*>(&parent);
  QWindow* form_window = form && form->Widget() ? form->Widget()->windowHandle() : nullptr;
  if (!form_window) throw PlatformError(error_number::kUnavailable, "No window for the picture box");
  return std::make_unique<QtPictureBox>(windows, procedures, *form_window, layout,
                                        twips_per_pixel_x, twips_per_pixel_y);
}

}  // namespace vortamis
