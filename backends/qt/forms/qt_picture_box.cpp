#include "backends/qt/forms/qt_picture_box.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QRasterWindow>

#include "backends/qt/forms/form_widget.h"
#include "backends/qt/forms/qt_window.h"
#include "backends/qt/process/termination_signal.h"
#include "platform/error.h"
#include "platform/twips.h"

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

namespace {

QImage ImageOf(const RgbPicture* picture) {
  if (!picture || picture->width <= 0 || picture->height <= 0) return {};
  // The row length is given because QImage otherwise expects rows padded to 4 bytes: a picture 5
  // pixels wide has rows of 15 bytes here, not 16.
  const QImage view(picture->rgb.data(), picture->width, picture->height, picture->width * 3,
                    QImage::Format_RGB888);
  // The view only borrows the layout's bytes; the copy owns its pixels and may outlive them.
  return view.copy();
}

// Queued, so that it also works before the event loop has started.
void EndProgram() {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

}  // namespace

void PaintPictureBox(QPainter& painter, const QImage& picture, QSize box_px) {
  // The picture is not stretched, so a box of 100 pixels with a picture of 60 keeps 40 black
  // columns at its right.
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
  // Asking for the id creates the native window. The handle must be registered before Move shows
  // the window, since painting sends its message to that handle.
  handle_ = static_cast<WindowHandle>(window_->winId());
  procedures_.AddWindow(handle_, *this);
  own_watch_ = windows_.Router().Watch(handle_, [this](const X11Event& event) {
    return OnX11Event(event);
  });
  Move(layout.left_twips, layout.top_twips, layout.width_twips, layout.height_twips);
}

// The watches go first because their callbacks hold this box. The window goes before the host,
// which as its Qt parent would otherwise delete it a first time.
QtPictureBox::~QtPictureBox() {
  windows_.Router().Unwatch(own_watch_);
  windows_.Router().Unwatch(host_watch_);
  termination_.reset();
  procedures_.RemoveWindow(handle_);
  delete window_;
  host_.reset();
}

void QtPictureBox::Move(std::int32_t left_twips, std::int32_t top_twips,
                        std::int32_t width_twips, std::int32_t height_twips) {
  size_px_ = QSize(TwipsToPixels(width_twips, twips_per_pixel_x_),
                   TwipsToPixels(height_twips, twips_per_pixel_y_));
  // A native window has at least one pixel: an empty box is a hidden one.
  if (size_px_.isEmpty()) {
    window_->hide();
    return;
  }
  window_->setGeometry(TwipsToPixels(left_twips, twips_per_pixel_x_),
                       TwipsToPixels(top_twips, twips_per_pixel_y_), size_px_.width(),
                       size_px_.height());
  window_->show();
}

void QtPictureBox::Paint() {
  // The flag tells OwnProcedure that a paint event is running, the only time a painter may be
  // opened on the window.
  painting_ = true;
  Deliver(WM_PAINT);
  painting_ = false;
}

std::int32_t QtPictureBox::Deliver(std::uint32_t message) {
  std::int32_t result = 0;
  // Unhandled, it ends the program, as it would outside an event.
  if (!windows_.Errors().Run([&] { result = procedures_.Send(handle_, message, 0, 0); })) {
    QCoreApplication::exit(1);
  }
  return result;
}

// A WM_PAINT sent outside a paint event only asks Qt for an update, which comes back through Paint
// and draws then. Other messages, WM_CLOSE among them, do nothing here and give 0.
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

bool QtPictureBox::OnX11Event(const X11Event& event) {
  if (event.kind == X11Event::Kind::kClientMessage && event.window == handle_ &&
      event.format == 32 && close_atoms_.protocols != 0 &&
      event.message_type == close_atoms_.protocols &&
      event.data0 == close_atoms_.delete_window) {
    PostCloseRequest();
    return true;
  }
  // Destruction counts only while the box is in a host: the X server destroys a window's children
  // with it, so either handle may be the one reported.
  if (event.kind == X11Event::Kind::kDestroyed && host_handle_ != 0 &&
      (event.window == host_handle_ || event.window == handle_)) {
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
        // The box's destructor deletes the window, so a live window means that this box is still
        // there to be used.
        if (alive) Deliver(WM_CLOSE);
      },
      Qt::QueuedConnection);
}

// Returns the previous parent's handle, or 0 when the move was not made.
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
    // The exit is queued, so the caller still gets its 0 before the program ends.
    EndProgram();
    return 0;
  }
  // The box must be under the new host before host_ is replaced, because deleting the old host
  // deletes the Qt children it still has.
  window_->setParent(host.get());
  host_ = std::move(host);
  host_handle_ = new_parent;
  windows_.Router().Unwatch(host_watch_);
  host_watch_ = windows_.Router().Watch(new_parent, [this](const X11Event& event) {
    return OnX11Event(event);
  });
  if (!termination_) termination_ = std::make_unique<TerminationSignal>(EndProgram);
  parent_ = new_parent;
  return previous;
}

// Call this only after the box has been given another parent, since resetting host_ deletes its
// remaining children.
void QtPictureBox::StopWatchingHost() {
  windows_.Router().Unwatch(host_watch_);
  host_watch_ = 0;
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
  // windowHandle is null until the form has a native window, so the form's must exist before its
  // picture box is made.
  QWindow* form_window = form && form->Widget() ? form->Widget()->windowHandle() : nullptr;
  if (!form_window) throw PlatformError(error_number::kUnavailable, "No window for the picture box");
  return std::make_unique<QtPictureBox>(windows, procedures, *form_window, layout,
                                        twips_per_pixel_x, twips_per_pixel_y);
}

}  // namespace vortamis
