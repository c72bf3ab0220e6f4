#pragma once

#include <QImage>
#include <QPointer>
#include <chrono>
#include <memory>
#include <utility>

#include "backends/qt/display/monitor_covers.h"
#include "backends/qt/display/qt_text.h"
#include "backends/qt/display/quiet_wait.h"
#include "backends/qt/display/wake_timer.h"
#include "backends/qt/display/x11_picture_window.h"
#include "backends/qt/forms/form_widget.h"
#include "backends/qt/forms/form_windows.h"
#include "backends/qt/picture/pixel_image.h"
#include "platform/directx/software/display.h"

namespace vortamis {

// The display on Qt: the exclusive form window goes full-screen and shows the picture
// of the mode scaled into it; no physical mode changes.
class QtDisplay : public SoftwareDisplay {
 public:
  explicit QtDisplay(FormWindows& windows) : windows_(windows), covers_(windows.Router()) {}
  ~QtDisplay() override = default;
  QtDisplay(const QtDisplay&) = delete;
  QtDisplay& operator=(const QtDisplay&) = delete;

  void SetExclusiveWindow(WindowHandle window) override;
  void SetMode(std::int32_t width, std::int32_t height, std::int32_t bpp) override;
  void RestoreMode() override;
  PixelFormat Format() const override { return kRgb565; }
  std::shared_ptr<std::uint16_t[]> ShownPixels(std::int32_t width, std::int32_t height) override;
  void Present(const PixelBuffer& frame, std::span<const RECT> changed) override;
  void WaitForRefresh() override;
  void SleepWhileStill(std::chrono::milliseconds still_for) override;
  RECT DrawText(const PixelBuffer& target, std::int32_t x, std::int32_t y,
                const std::string& text, std::int32_t color) override;

  // What the display shows, at the size of the mode.
  const QImage& Picture() const { return picture_; }
  // The time for the scene's clocks: a refresh period behind, as a pass draws the picture
  // that shows a refresh after it reads the clock. Never goes back.
  std::chrono::steady_clock::time_point SceneTime();
  std::chrono::nanoseconds SceneDelay() const { return refresh_period_; }
  // True once after a sleep that ended with nothing due in the event loop: the loop need not
  // be looked at again before the next pass.
  bool TakeLoopFoundIdle() { return std::exchange(loop_found_idle_, false); }

 private:
  std::chrono::nanoseconds RefreshPeriod() const;
  // Copies `area` of `frame` into the picture, in its 565 pixels.
  void CopyToPicture(const PixelBuffer& frame, const RECT& area);
  // The picture in an X window of its own where the server allows, else painted by Qt.
  void StartXPicture();
  void StopXPicture();
  // Follows the window's size; true when the X picture was placed anew and shown whole.
  bool PlaceXPicture();
  // The same, and takes the screen's refresh period, when the window may have changed.
  bool FollowWindow();
  // Runs the event loop until `wake`; true when an event came first.
  bool WaitForEventUntil(std::chrono::steady_clock::time_point wake);

  FormWindows& windows_;
  QPointer<FormWidget> exclusive_;
  bool mode_set_ = false;
  // The picture's pixels, lent to the visible surface so that it draws in them.
  std::shared_ptr<std::uint16_t[]> shown_;
  QImage picture_;
  QtTextEngine text_;
  MonitorCovers covers_;
  std::unique_ptr<X11PictureWindow> x_picture_;
  // Qt paints the picture again while a widget (the password prompt) lies over it.
  std::unique_ptr<QObject> window_watch_;
  int widgets_over_picture_ = 0;
  // The window's size or screen may have changed since they were last followed.
  bool window_changed_ = true;
  std::chrono::nanoseconds refresh_period_{};
  QuietWait quiet_wait_;
  bool loop_found_idle_ = false;
  WakeTimer wake_timer_;
  // Between a flip's refresh and its sleep: its present need not wait for the server.
  bool in_flip_ = false;
  // The refresh the pace is reckoned from; the others follow it a period apart.
  std::chrono::steady_clock::time_point pace_from_{};
  // The refresh at which the picture of the last flip showed.
  std::chrono::steady_clock::time_point frame_refresh_{};
  std::chrono::steady_clock::time_point scene_time_{};
};

}  // namespace vortamis
