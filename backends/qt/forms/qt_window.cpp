#include "backends/qt/forms/qt_window.h"

#include "backends/qt/x11/x11_windows.h"
#include "platform/twips.h"

namespace vortamis {

// The handle is read from the widget, so widget_ has to stay declared before handle_: members
// initialise in declaration order.
QtWindow::QtWindow(FormWindows& windows, const WindowSpec& layout, WindowEvents& events,
                   std::int32_t twips_per_pixel)
    : widget_(new FormWidget(windows, layout, events, twips_per_pixel)),
      handle_(widget_->Handle()),
      twips_per_pixel_(twips_per_pixel > 0 ? twips_per_pixel : 15) {}

QtWindow::~QtWindow() {
  if (!widget_) return;
  widget_->Detach();
  widget_->hide();
  if (widget_->InEvent()) {
    // Until it goes, the window must not name a running saver.
    widget_->setWindowTitle(QString());
    widget_->deleteLater();
  } else {
    delete widget_.data();
  }
  // Told to the server now: a new "/s" started while this run still lets go of what it
  // held (an audio output, say) would otherwise find its caption and end at once.
  X11Flush();
}

void QtWindow::Show() {
  if (!widget_) return;
  widget_->show();
  if (widget_->Embedded()) return;  // the host window's program decides the stacking
  widget_->raise();
  widget_->activateWindow();
  widget_->AwaitShown();
}

void QtWindow::Move(std::int32_t left_twips, std::int32_t top_twips, std::int32_t width_twips,
                    std::int32_t height_twips) {
  // An embedded window has its host's size.
  if (!widget_ || widget_->Embedded()) return;
  widget_->setGeometry(TwipsToPixels(left_twips, twips_per_pixel_),
                       TwipsToPixels(top_twips, twips_per_pixel_),
                       TwipsToPixels(width_twips, twips_per_pixel_),
                       TwipsToPixels(height_twips, twips_per_pixel_));
}

void QtWindow::SetCaption(const std::string& caption) {
  if (widget_) widget_->setWindowTitle(QString::fromStdString(caption));
}

}  // namespace vortamis
