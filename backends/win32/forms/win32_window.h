#pragma once

#include "backends/win32/win32_api.h"
#include "platform/held_error.h"

namespace vortamis {

// Registers the window class every form's window belongs to.
ATOM RegisterFormClass(HINSTANCE instance);

// A form's window. Handler errors cannot cross the platform's frames around a window
// procedure, so they are kept in `held_error` until control is back in our loop.
class Win32Window : public NativeWindow {
 public:
  Win32Window(HINSTANCE instance, ATOM form_class, const WindowSpec& layout, WindowEvents& events,
              const ScreenMetrics& screen, HeldError& held_error);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  void Show() override;
  void Move(std::int32_t left_twips, std::int32_t top_twips, std::int32_t width_twips,
            std::int32_t height_twips) override;
  void SetCaption(const std::string& caption) override;
  WindowHandle Handle() const override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void EraseBackground(HDC dc) const;
  float ToFormScale(int pixels, std::int32_t twips_per_pixel) const;

  WindowEvents& events_;
  HeldError& held_error_;
  FormScale scale_;
  bool border_;
  ScreenMetrics screen_;
  HWND window_ = nullptr;
};

}  // namespace vortamis
