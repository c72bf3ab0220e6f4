#pragma once

#include <QImage>
#include <QPointer>
#include <chrono>

#include "forms/form_widget.h"
#include "forms/form_windows.h"
#include "display/monitor_covers.h"
#include "display/pixel_image.h"
#include "platform/directx/software/display.h"
#include "display/qt_text.h"

namespace vortamis {

// The display on Qt: the exclusive form window goes full-screen and shows the picture
// of the mode scaled into it; no physical mode changes.
class QtDisplay : public SoftwareDisplay {
 public:
  explicit QtDisplay(FormWindows& windows) : windows_(windows) {}

  void SetExclusiveWindow(WindowHandle window) override;
  void SetMode(std::int32_t width, std::int32_t height, std::int32_t bpp) override;
  void RestoreMode() override;
  PixelFormat Format() const override { return kRgb565; }
  void Present(const PixelBuffer& frame, std::span<const RECT> changed) override;
  void WaitForRefresh() override;
  void SleepWhileStill(std::chrono::milliseconds still_for) override;
  RECT DrawText(const PixelBuffer& target, std::int32_t x, std::int32_t y,
                const std::string& text, std::int32_t color) override;

  // What the display shows, at the size of the mode.
  const QImage& Picture() const { return picture_; }

 private:
  std::chrono::nanoseconds RefreshPeriod() const;
  // Runs the event loop until `wake`; true when an event came first.
  static bool WaitForEventUntil(std::chrono::steady_clock::time_point wake);

  FormWindows& windows_;
  QPointer<FormWidget> exclusive_;
  bool mode_set_ = false;
  QImage picture_;
  QtTextEngine text_;
  Rgb32Converter converter_{kRgb565};
  MonitorCovers covers_;
  // The refresh last waited for; the next ones follow it a period apart.
  std::chrono::steady_clock::time_point next_refresh_{};
};

}  // namespace vortamis
