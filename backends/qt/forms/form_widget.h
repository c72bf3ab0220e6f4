#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "backends/qt/forms/focus_keeper.h"
#include "backends/qt/forms/form_windows.h"
#include "backends/qt/picture/picture_scaler.h"
#include "platform/directx/types.h"
#include "platform/forms.h"

class QKeyEvent;
class QScreen;
class QMouseEvent;

namespace vortamis {

// The character code of a keystroke, or nothing when the keystroke produces no character
// (a lone modifier, an arrow, a function key).
std::optional<std::int16_t> KeyAscii(const QKeyEvent& event);

// The Qt window of one form: hands its input to the form and, while it holds the display,
// shows the display's picture scaled into itself.
class FormWidget : public QWidget {
 public:
  FormWidget(FormWindows& windows, const WindowSpec& layout, WindowEvents& events,
             std::int32_t twips_per_pixel);
  ~FormWidget() override;

  WindowHandle Handle() const { return handle_; }
  // From here on the widget raises no events and is no longer one of the forms.
  void Detach();
  bool InEvent() const { return event_depth_ > 0; }
  // Around a handler that a control of the form runs: the form then outlives the event.
  void BeginControlEvent() { ++event_depth_; }
  void EndControlEvent() { --event_depth_; }

  // The picture shown scaled with its aspect kept, or black when null.
  void ShowPicture(const QImage* picture);
  // Paints the window pixels of these picture rectangles; they are on the screen when this
  // returns.
  void RepaintPicture(std::span<const RECT> picture_rects);
  // Right after a show: returns once the window is on the screen, so that what is drawn
  // next is seen, and takes the grab if it is wanted. Without processing any event: no
  // handler runs inside a show. At the next processing of events the pointer's position
  // is the first mouse move, as Windows raises one for a window that appears under the
  // pointer.
  void AwaitShown();
  // A window position in the form's scale.
  QPointF FormPosition(QPointF window_px) const;

  // Inside another program's window (XScreenSaver's): no input reaches the form, and the
  // window asks the window manager for nothing.
  void SetEmbedded() { embedded_ = true; }
  bool Embedded() const { return embedded_; }
  // The form's stop request, as a click would make it.
  void RequestStop();
  // Input that reached a window covering another monitor counts as the form's own; false
  // for events that are not input.
  bool TakeCoverInput(QEvent& event);

  // Above every other window. A window not yet shown becomes one that window managers do
  // not manage, as screen lockers' are, so that none can iconify or hide it.
  void SetStayOnTop();
  // The keyboard and the pointer to this window alone. A protected run on X11 is held by
  // the lock's own process; this is only for a run that became protected after it began.
  void SetInputGrab(bool grab);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  template <typename Handler>
  void Deliver(Handler&& handler);
  void DeliverKey(const QKeyEvent& event);
  void DeliverMove(const QMouseEvent& event, QPointF form_position);
  void DeliverMove(std::int16_t button, std::int16_t shift, QPointF form_position);
  void DeliverPointerPosition();
  // Draws these window pixels straight to the X window, past Qt.
  void PaintUnexposed(const QRect& area);
  bool OverControl(const QMouseEvent& event) const;
  void ApplyWindowStates();
  void TakeGrab();

  FormWindows* windows_;
  WindowEvents* events_;
  FormScale scale_;
  bool in_taskbar_;
  bool dialog_look_;
  bool stay_on_top_ = false;
  std::int32_t twips_per_pixel_;
  WindowHandle handle_ = 0;
  std::int32_t event_depth_ = 0;
  const QImage* picture_ = nullptr;
  PictureScaler scaler_;
  bool embedded_ = false;
  bool pointer_position_due_ = false;
  bool grab_wanted_ = false;
  std::unique_ptr<FocusKeeper> focus_keeper_;
};

}  // namespace vortamis
