#pragma once

#include <QPointer>

#include "backends/qt/forms/form_widget.h"
#include "platform/forms.h"

namespace vortamis {

// A form's native window on Qt.
class QtWindow : public NativeWindow {
 public:
  QtWindow(FormWindows& windows, const WindowSpec& layout, WindowEvents& events,
           std::int32_t twips_per_pixel);
  // Safe from inside one of the window's own events: the widget then goes once Qt has
  // finished with that event.
  ~QtWindow() override;

  void Show() override;
  void Move(std::int32_t left_twips, std::int32_t top_twips, std::int32_t width_twips,
            std::int32_t height_twips) override;
  void SetCaption(const std::string& caption) override;
  WindowHandle Handle() const override { return handle_; }

  FormWidget* Widget() const { return widget_; }

 private:
  QPointer<FormWidget> widget_;
  WindowHandle handle_;
  std::int32_t twips_per_pixel_;
};

}  // namespace vortamis
