#include "backends/qt/forms/form_widget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "backends/qt/forms/input_state.h"
#include "backends/qt/forms/qt_controls.h"
#include "backends/qt/picture/picture_fit.h"
#include "backends/qt/x11/x11_holding.h"
#include "backends/qt/x11/x11_put_pixels.h"
#include "backends/qt/x11/x11_window_states.h"
#include "backends/qt/x11/x11_windows.h"
#include "platform/twips.h"

namespace vortamis {
namespace {

// Posted when the window has shown: the pointer's position then is the first mouse move.
constexpr QEvent::Type kPointerShown = static_cast<QEvent::Type>(QEvent::User + 17);

}  // namespace

std::optional<std::int16_t> KeyAscii(const QKeyEvent& event) {
  const QString text = event.text();
  if (text.isEmpty()) return std::nullopt;
  return static_cast<std::int16_t>(text.front().unicode());
}

FormWidget::FormWidget(FormWindows& windows, const WindowSpec& layout, WindowEvents& events,
                       std::int32_t twips_per_pixel)
    : QWidget(nullptr, FormWindowFlags(layout)),
      windows_(&windows),
      events_(&events),
      scale_(layout.scale),
      in_taskbar_(layout.in_taskbar),
      dialog_look_(HasDialogLook(layout)),
      twips_per_pixel_(twips_per_pixel > 0 ? twips_per_pixel : 15) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  ApplyFormLook(*this, layout);
  setWindowTitle(QString::fromStdString(layout.caption));
  // Without a position the window manager places the window, as for any new one.
  if (layout.default_position) {
    resize(TwipsToPixels(layout.width_twips, twips_per_pixel_),
           TwipsToPixels(layout.height_twips, twips_per_pixel_));
  } else {
    setGeometry(TwipsToPixels(layout.left_twips, twips_per_pixel_),
                TwipsToPixels(layout.top_twips, twips_per_pixel_),
                TwipsToPixels(layout.width_twips, twips_per_pixel_),
                TwipsToPixels(layout.height_twips, twips_per_pixel_));
  }
  // The handle is the X11 window id, so the native window exists from the load on.
  handle_ = static_cast<WindowHandle>(winId());
  windows_->Add(handle_, this);
}

FormWidget::~FormWidget() { Detach(); }

void FormWidget::Detach() {
  if (windows_) windows_->Remove(handle_);
  windows_ = nullptr;
  events_ = nullptr;
  picture_ = nullptr;
  focus_keeper_.reset();
  SetInputGrab(false);
}

void FormWidget::SetInputGrab(bool grab) {
  grab_wanted_ = grab && !embedded_;
  TakeGrab();
}

void FormWidget::TakeGrab() {
  QWindow* window = windowHandle();
  if (!window) return;
  // The window's grab only: a widget grab would route every key to this widget.
  const bool take = grab_wanted_ && isVisible();
  window->setKeyboardGrabEnabled(take);
  window->setMouseGrabEnabled(take);
}

template <typename Handler>
void FormWidget::Deliver(Handler&& handler) {
  if (!events_ || !windows_) return;
  FormWindows& windows = *windows_;
  ++event_depth_;
  // Unhandled, it ends the program, as it would outside an event.
  if (!windows.Errors().Run([&] { handler(*events_); })) QCoreApplication::exit(1);
  --event_depth_;
}

void FormWidget::RequestStop() {
  Deliver([](WindowEvents& events) { events.OnClick(); });
}

bool FormWidget::event(QEvent* event) {
  if (embedded_) {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::Close:
        return true;  // the daemon watches the input and decides about the stop
      default:
        return QWidget::event(event);
    }
  }
  switch (event->type()) {
    case QEvent::KeyPress:
      // Taken before QWidget sees it, so Tab does not move the focus.
      DeliverKey(*static_cast<QKeyEvent*>(event));
      return true;
    case QEvent::MouseButtonRelease:
      // Only the bare client area is the form's: a control's events stay the control's.
      if (OverControl(*static_cast<QMouseEvent*>(event))) return true;
      Deliver([](WindowEvents& events) { events.OnClick(); });
      return true;
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (!OverControl(*mouse)) DeliverMove(*mouse, FormPosition(mouse->position()));
      return true;
    }
    case QEvent::Close:
      // The form decides whether it closes.
      event->ignore();
      Deliver([](WindowEvents& events) { events.OnCloseRequest(); });
      return true;
    default:
      if (event->type() == kPointerShown) {
        DeliverPointerPosition();
        return true;
      }
      return QWidget::event(event);
  }
}

bool FormWidget::TakeCoverInput(QEvent& event) {
  switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // Qt hands keys to the window it last saw focused, which may be a cover: while the
      // prompt is open, they are the prompt's.
      if (QWidget* focus = focusWidget(); focus && focus != this && focus->isVisible()) {
        QCoreApplication::sendEvent(focus, &event);
        return true;
      }
      if (event.type() == QEvent::KeyPress) DeliverKey(static_cast<QKeyEvent&>(event));
      return true;
    case QEvent::MouseButtonRelease:
      Deliver([](WindowEvents& events) { events.OnClick(); });
      return true;
    case QEvent::MouseMove: {
      // Placed where it is relative to the form: off the form's monitor, so far outside.
      const auto& mouse = static_cast<QMouseEvent&>(event);
      DeliverMove(mouse, FormPosition(mapFromGlobal(mouse.globalPosition())));
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

void FormWidget::DeliverKey(const QKeyEvent& event) {
  if (const auto key = KeyAscii(event)) {
    Deliver([&](WindowEvents& events) { events.OnKeyPress(*key); });
  }
}

void FormWidget::DeliverMove(const QMouseEvent& event, QPointF form_position) {
  DeliverMove(ButtonState(event.buttons()), ShiftState(event.modifiers()), form_position);
}

void FormWidget::DeliverMove(std::int16_t button, std::int16_t shift, QPointF form_position) {
  pointer_position_due_ = false;
  Deliver([&](WindowEvents& events) {
    events.OnMouseMove(button, shift, static_cast<float>(form_position.x()),
                       static_cast<float>(form_position.y()));
  });
}

void FormWidget::DeliverPointerPosition() {
  // A move that came first is the first position.
  if (!pointer_position_due_ || !isVisible()) return;
  if (windows_ && windows_->PointerFromDisplay()) return;
  const QPoint window_px = mapFromGlobal(QCursor::pos(screen()));
  if (!rect().contains(window_px) || childAt(window_px)) return;
  DeliverMove(ButtonState(QGuiApplication::mouseButtons()),
              ShiftState(QGuiApplication::keyboardModifiers()), FormPosition(window_px));
}

void FormWidget::AwaitShown() {
  if (!isVisible() || embedded_) return;
  // The map has been carried out once the server has answered: a window that no window
  // manager redirects is on the screen now, and can take the grab.
  X11Sync();
  // Without a window manager nobody gives the window the focus, and keys would go nowhere.
  if (stay_on_top_) {
    X11TakeFocus(static_cast<WindowHandle>(winId()));
    if (!focus_keeper_ && windows_) {
      focus_keeper_ = std::make_unique<FocusKeeper>(*this, windows_->Router());
    }
  }
  TakeGrab();
  pointer_position_due_ = true;
  QCoreApplication::postEvent(this, new QEvent(kPointerShown));
}

bool FormWidget::OverControl(const QMouseEvent& event) const {
  return childAt(event.position().toPoint()) != nullptr;
}

QPointF FormWidget::FormPosition(QPointF window_px) const {
  if (scale_ == FormScale::kTwips) {
    return {std::floor(window_px.x()) * twips_per_pixel_,
            std::floor(window_px.y()) * twips_per_pixel_};
  }
  if (picture_) return PictureFit(picture_->size(), size()).WindowToPicture(window_px);
  return {std::floor(window_px.x()), std::floor(window_px.y())};
}

namespace {

// The image the painter paints on, when the widget's pixels can be written into it directly
// at an integer offset, as Qt's own backing store offers them; null otherwise (a grab, a
// scaled screen). Qt's drawImage hands large blits to worker threads, which cost more than
// the copy itself at every frame.
QImage* DirectTarget(QPainter& painter, QPoint& offset) {
  auto* image = dynamic_cast<QImage*>(painter.paintEngine()->paintDevice());
  if (!image || image->depth() != 32 || image->devicePixelRatio() != 1.0) return nullptr;
  if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32 &&
      image->format() != QImage::Format_ARGB32_Premultiplied) {
    return nullptr;
  }
  const QTransform transform = painter.deviceTransform();
  if (transform.type() > QTransform::TxTranslate) return nullptr;
  offset = QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
  if (offset != QPointF(transform.dx(), transform.dy())) return nullptr;
  return image;
}

void FillBlack(QImage& target, const QRect& rect) {
  const QRect clipped = rect.intersected(target.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(target.scanLine(y));
    std::fill(row + clipped.left(), row + clipped.right() + 1, qRgb(0, 0, 0));
  }
}

}  // namespace

void FormWidget::ShowPicture(const QImage* picture) {
  picture_ = picture;
  update();
}

void FormWidget::RepaintPicture(std::span<const RECT> picture_rects) {
  // While guarding, the screen stays black whatever the picture does.
  if (!picture_ || !isVisible()) return;
  const PictureFit fit(picture_->size(), size());
  QRegion region;
  for (const RECT& rect : picture_rects) {
    region += fit.PictureToWindow(
        QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top));
  }
  if (region.isEmpty()) return;
  QWindow* window = windowHandle();
  if (window && !window->isExposed()) {
    // Qt drops the repaint of a window whose exposure it has not processed yet, as before
    // the first processing of events; the loading texts must show all the same.
    PaintUnexposed(region.boundingRect());
    return;
  }
  repaint(region);
  X11Sync();
}

void FormWidget::PaintUnexposed(const QRect& area) {
  const QRect box = area.intersected(rect());
  if (box.isEmpty()) return;
  QImage pixels(box.size(), QImage::Format_RGB32);
  render(&pixels, QPoint(), QRegion(box), QWidget::DrawChildren);
  X11PutPixels(static_cast<WindowHandle>(winId()),
               reinterpret_cast<const std::uint32_t*>(pixels.constBits()), pixels.width(),
               pixels.height(), static_cast<int>(pixels.bytesPerLine()), box.x(), box.y());
}

void FormWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (!picture_) {
    painter.fillRect(event->rect(), dialog_look_ ? palette().window() : QBrush(Qt::black));
    return;
  }
  const QRect target = PictureFit(picture_->size(), size()).Target();
  const QRegion bars = event->region().subtracted(target);
  const QRegion parts = event->region().intersected(target);
  QPoint offset;
  if (QImage* device = DirectTarget(painter, offset)) {
    painter.end();  // from here on the pixels are ours to write
    for (const QRect& bar : bars) FillBlack(*device, bar.translated(offset));
    for (const QRect& part : parts) {
      const QRect on_device = part.translated(offset).intersected(device->rect());
      scaler_.ScaleInto(*picture_, target.size(),
                        on_device.translated(-offset - target.topLeft()), *device,
                        on_device.topLeft());
    }
    return;
  }
  for (const QRect& bar : bars) painter.fillRect(bar, Qt::black);
  for (const QRect& part : parts) {
    QImage piece(part.size(), QImage::Format_RGB32);
    scaler_.ScaleInto(*picture_, target.size(), part.translated(-target.topLeft()), piece,
                      QPoint(0, 0));
    painter.drawImage(part.topLeft(), piece);
  }
}

void FormWidget::showEvent(QShowEvent* event) {
  // Window managers drop the state of a withdrawn window: it is given again at each show,
  // before the map and once more after it.
  ApplyWindowStates();
  QWidget::showEvent(event);
  QTimer::singleShot(0, this, [this] { ApplyWindowStates(); });
  if (grab_wanted_) QTimer::singleShot(0, this, [this] { TakeGrab(); });
}

void FormWidget::ApplyWindowStates() {
  if (embedded_) return;
  std::vector<std::string> states;
  if (!in_taskbar_) {
    states.emplace_back("_NET_WM_STATE_SKIP_TASKBAR");
    states.emplace_back("_NET_WM_STATE_SKIP_PAGER");
  }
  if (stay_on_top_) states.emplace_back("_NET_WM_STATE_ABOVE");
  X11AddWindowStates(static_cast<WindowHandle>(winId()), states);
}

void FormWidget::SetStayOnTop() {
  if (embedded_) return;
  stay_on_top_ = true;
  if (!isVisible() && !windowFlags().testFlag(Qt::X11BypassWindowManagerHint)) {
    // Qt makes a new X window for the new flags; the form keeps its handle.
    setWindowFlag(Qt::X11BypassWindowManagerHint);
    winId();
  }
  ApplyWindowStates();
}

}  // namespace vortamis
