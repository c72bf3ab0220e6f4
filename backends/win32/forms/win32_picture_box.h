#pragma once

#include <cstdint>
#include <vector>

#include "backends/win32/win32_api.h"

namespace vortamis {

// The picture box: a child window of its form that paints the picture at its own size
// from the top-left corner on black. Placed into another program's window, it watches that
// window: when it is gone or takes the box down with it, or was never there, the program
// ends, as the picture has nowhere left to show.
class Win32PictureBox : public NativeControl {
 public:
  Win32PictureBox(HWND form, const ControlSpec& layout, const ScreenMetrics& screen);
  ~Win32PictureBox() override;
  Win32PictureBox(const Win32PictureBox&) = delete;
  Win32PictureBox& operator=(const Win32PictureBox&) = delete;

  void SetText(const std::string&) override {}
  std::string Text() const override { return {}; }
  void SetValue(std::int32_t) override {}
  std::int32_t Value() const override { return 0; }
  void SetForeColor(std::int32_t) override {}
  void SetSelStart(std::int32_t) override {}
  std::int32_t SelStart() const override { return 0; }
  void Move(std::int32_t left_twips, std::int32_t top_twips, std::int32_t width_twips,
            std::int32_t height_twips) override;
  WindowHandle Handle() const override;

  // The picture box that owns this window, or null.
  static Win32PictureBox* Of(HWND window);
  // Returns the previous parent, 0 when the window cannot go there.
  HWND SetParentWindow(HWND new_parent);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w_param, LPARAM l_param);
  static void CALLBACK WatchHost(HWND form, UINT message, UINT_PTR id, DWORD time);
  UINT_PTR HostWatchId() const;
  void StopHostWatch();
  void Paint();

  HWND form_;
  ScreenMetrics screen_;
  std::int32_t picture_width_ = 0;
  std::int32_t picture_height_ = 0;
  std::vector<std::uint8_t> bgr_rows_;  // top row first, rows padded to 4 bytes
  HWND window_ = nullptr;
  HWND host_ = nullptr;
};

}  // namespace vortamis
