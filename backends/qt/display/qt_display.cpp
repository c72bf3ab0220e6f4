#include "backends/qt/display/qt_display.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QScreen>
#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "backends/qt/display/refresh_pace.h"
#include "backends/qt/forms/child_watch.h"
#include "backends/qt/picture/picture_fit.h"
#include "backends/qt/picture/pixel_image.h"
#include "backends/qt/x11/x11_windows.h"
#include "platform/error.h"

namespace vortamis {
namespace {

constexpr double kDefaultRefreshHz = 60.0;

// Calls back when a widget comes onto a window or leaves it, and when the window's size or
// screen may have changed.
std::unique_ptr<QObject> WatchWindow(QWidget& window, std::function<void(int)> on_child,
                                     std::function<void()> on_geometry) {
  auto on_event = [&window, on_child = std::move(on_child),
                   on_geometry = std::move(on_geometry)](QObject* watched, QEvent* event) {
    if (watched != &window) return;
    switch (event->type()) {
      case QEvent::ChildAdded:
      case QEvent::ChildRemoved:
        if (static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
          on_child(event->type() == QEvent::ChildAdded ? 1 : -1);
        }
        break;
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::ScreenChangeInternal:
        on_geometry();
        break;
      default:
        break;
    }
  };
  return std::make_unique<ChildWatch>(window, std::move(on_event));
}

}  // namespace

void QtDisplay::SetExclusiveWindow(WindowHandle window) {
  FormWidget* widget = nullptr;
  if (window != 0) {
    widget = windows_.Find(window);
    if (!widget) throw PlatformError(dderr::kInvalidParams, "Not a window of this program");
  }
  if (exclusive_ && exclusive_ != widget) {
    window_watch_.reset();
    StopXPicture();
    exclusive_->ShowPicture(nullptr);
    covers_.Uncover();
  }
  exclusive_ = widget;
  window_changed_ = true;
  if (exclusive_ && mode_set_) exclusive_->ShowPicture(&picture_);
}

void QtDisplay::SetMode(std::int32_t width, std::int32_t height, std::int32_t bpp) {
  if (!exclusive_) throw PlatformError(dderr::kNoExclusiveMode, "Display not held");
  if (bpp != 16 || width <= 0 || height <= 0) {
    throw PlatformError(dderr::kUnsupportedMode, "Unsupported display mode");
  }
  // As the surfaces hold it, 565 and black: the visible surface draws in these pixels, and
  // the scaling turns them into 32-bit.
  // The image takes the new pixels before the old ones may go.
  auto pixels = std::make_shared<std::uint16_t[]>(static_cast<std::size_t>(width) * height);
  picture_ = QImage(reinterpret_cast<uchar*>(pixels.get()), width, height, width * 2,
                    QImage::Format_RGB16);
  shown_ = std::move(pixels);
  mode_set_ = true;
  window_changed_ = true;
  // Known before the first pass reads the scene's clocks, which run this far behind.
  refresh_period_ = RefreshPeriod();
  if (exclusive_->Embedded()) {
    // The host window is the screen: its program made it cover the monitor.
    exclusive_->ShowPicture(&picture_);
    exclusive_->show();
    StartXPicture();
    return;
  }
  exclusive_->SetStayOnTop();
  if (QScreen* screen = exclusive_->screen()) exclusive_->setGeometry(screen->geometry());
  exclusive_->ShowPicture(&picture_);
  exclusive_->showFullScreen();
  StartXPicture();
  covers_.Cover(*exclusive_);
}

void QtDisplay::RestoreMode() {
  if (!mode_set_) return;
  mode_set_ = false;
  window_watch_.reset();
  StopXPicture();
  covers_.Uncover();
  if (exclusive_) {
    exclusive_->ShowPicture(nullptr);
    if (exclusive_->isFullScreen()) exclusive_->showNormal();
  }
}

std::shared_ptr<std::uint16_t[]> QtDisplay::ShownPixels(std::int32_t width, std::int32_t height) {
  if (!mode_set_ || picture_.size() != QSize(width, height)) return nullptr;
  return shown_;
}

void QtDisplay::Present(const PixelBuffer& frame, std::span<const RECT> changed) {
  if (picture_.size() != QSize(frame.width, frame.height)) return;
  // A visible surface that draws in the picture's own pixels leaves nothing to copy.
  if (frame.bits != picture_.constBits()) {
    for (const RECT& rect : changed) CopyToPicture(frame, rect);
  }
  if (!x_picture_ || !exclusive_ || !mode_set_) {
    if (!exclusive_ || !mode_set_) return;
    exclusive_->RepaintPicture(changed);
    X11Flush();
    return;
  }
  if (FollowWindow()) return;
  const PictureFit fit(picture_.size(), x_picture_->ParentSize());
  for (const RECT& rect : changed) {
    const QRect place(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    x_picture_->Show(fit.PictureToWindowExactly(place));
  }
  // What is drawn on the visible surface outside a flip is on the screen when the call
  // returns: the server may take another client's requests before a small one of ours.
  if (in_flip_) {
    x_picture_->Flush();
  } else {
    x_picture_->Finish();
  }
}

void QtDisplay::CopyToPicture(const PixelBuffer& frame, const RECT& area) {
  // Written through the shared pixels, never the image's own accessors, which would let it
  // part from the pixels that the visible surface draws in.
  CopyAs565(frame, area, reinterpret_cast<std::uint8_t*>(shown_.get()),
            static_cast<std::ptrdiff_t>(picture_.bytesPerLine()));
}

void QtDisplay::StartXPicture() {
  if (!exclusive_) return;
  if (!window_watch_) {
    widgets_over_picture_ = static_cast<int>(
        exclusive_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
    window_watch_ = WatchWindow(
        *exclusive_,
        [this](int change) {
          widgets_over_picture_ += change;
          if (widgets_over_picture_ > 0) {
            StopXPicture();
          } else {
            StartXPicture();
          }
        },
        [this] { window_changed_ = true; });
  }
  if (x_picture_ || widgets_over_picture_ > 0) return;
  x_picture_ = X11PictureWindow::Create(exclusive_->winId(), picture_, windows_.Router());
  if (!x_picture_) return;
  // Qt paints nothing of the window while the picture is shown this way, so it keeps no
  // backing store for it.
  exclusive_->setUpdatesEnabled(false);
  PlaceXPicture();
}

void QtDisplay::StopXPicture() {
  if (!x_picture_) return;
  if (!exclusive_) x_picture_->Forget();
  x_picture_.reset();
  if (exclusive_) {
    exclusive_->setUpdatesEnabled(true);
    exclusive_->update();
  }
}

bool QtDisplay::PlaceXPicture() {
  if (!x_picture_ || !exclusive_) return false;
  const QSize size = (QSizeF(exclusive_->size()) * exclusive_->devicePixelRatioF()).toSize();
  if (size == x_picture_->ParentSize()) return false;
  x_picture_->Place(size, PictureFit(picture_.size(), size).Target());
  x_picture_->Show(x_picture_->Target());
  x_picture_->Flush();
  return true;
}

std::chrono::nanoseconds QtDisplay::RefreshPeriod() const {
  double hz = 0;
  if (exclusive_ && exclusive_->screen()) hz = exclusive_->screen()->refreshRate();
  if (!(hz > 1.0)) hz = kDefaultRefreshHz;
  return std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / hz));
}

bool QtDisplay::FollowWindow() {
  // Asking the toolkit for the window's size and screen costs more than a pass's drawing:
  // asked again only after the window told of a change.
  if (!window_changed_) return false;
  window_changed_ = false;
  refresh_period_ = RefreshPeriod();
  return PlaceXPicture();
}

void QtDisplay::WaitForRefresh() {
  FollowWindow();
  const auto now = std::chrono::steady_clock::now();
  if (pace_from_ == std::chrono::steady_clock::time_point{}) pace_from_ = now - refresh_period_;
  // The pass was drawn as of its scene time, a refresh ago: its picture belongs to the first
  // refresh after that, which is now at the latest. Nothing to wait for.
  frame_refresh_ = FirstRefreshAfter(pace_from_, refresh_period_, now - refresh_period_);
  pace_from_ = frame_refresh_;
  in_flip_ = true;
}

void QtDisplay::SleepWhileStill(std::chrono::milliseconds still_for) {
  FollowWindow();
  in_flip_ = false;
  loop_found_idle_ = false;
  // The next pass is drawn in the wake-up that shows it: at the refresh after the one that
  // a loop waking at every refresh would draw it at. The scene's clock runs that refresh
  // behind, so both see the same moment.
  const auto now = std::chrono::steady_clock::now();
  const auto wake = std::max(FirstRefreshAfter(pace_from_, refresh_period_,
                                                 now + still_for - std::chrono::nanoseconds(1)),
                             frame_refresh_ + refresh_period_);
  WaitForEventUntil(wake);
}

std::chrono::steady_clock::time_point QtDisplay::SceneTime() {
  // Never back, even when the refresh period grows.
  scene_time_ = std::max(scene_time_, std::chrono::steady_clock::now() - refresh_period_);
  return scene_time_;
}

bool QtDisplay::WaitForEventUntil(std::chrono::steady_clock::time_point wake) {
  // Most sleeps end with nothing for the loop to do: they pass outside it.
  switch (quiet_wait_.Until(wake)) {
    case QuietWait::Outcome::kReached:
      loop_found_idle_ = true;
      return false;
    case QuietWait::Outcome::kDue:
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      return true;
    case QuietWait::Outcome::kNotHere:
      break;
  }
  const std::chrono::milliseconds left = WakeTimer::Left(wake);
  if (left.count() <= 0) return false;
  wake_timer_.Start(left);
  // Input, a close request, a signal or an expose all reach the event loop, whose
  // dispatcher sleeps in one poll on the X connection and its wake-up descriptor.
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  wake_timer_.Stop();
  return !wake_timer_.Fired();
}

RECT QtDisplay::DrawText(const PixelBuffer& target, std::int32_t x, std::int32_t y,
                         const std::string& text, std::int32_t color) {
  return text_.DrawText(target, x, y, text, color);
}

}  // namespace vortamis
