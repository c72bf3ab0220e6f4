/*
 * A child window that paints a picture and can be handed to a foreign window, ending the message
 * loop when that host goes away. The constructor converts the picture to the row layout GDI takes,
 * creates the window and then ties the object to it through the window's user data; messages reach
 * the object only while that tie stands. While host_ is set, the quit can come from two sides: the
 * box's own WM_DESTROY, or a timer on the form that finds a handle dead. The destructor stops the
 * timer and cuts the tie before it destroys the window.
 */
#include "backends/win32/forms/win32_picture_box.h"

#include "backends/win32/win32_os.h"
#include "platform/twips.h"

namespace vortamis {
namespace {

constexpr wchar_t kPictureBoxClass[] = L"VortamisPictureBox";
// The longest time, roughly, that a vanished host goes unnoticed when no destroy message arrives.
constexpr UINT kHostWatchMs = 250;

HINSTANCE ThisModule() { return GetModuleHandleW(nullptr); }

// The class is registered by the first box and found by later ones, so `procedure` counts only in
// the call that registers it.
void EnsureClass(WNDPROC procedure) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(ThisModule(), kPictureBoxClass, &existing)) return;
  WNDCLASSEXW box_class{};
  box_class.cbSize = sizeof box_class;
  box_class.lpfnWndProc = procedure;
  box_class.hInstance = ThisModule();
  box_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  box_class.lpszClassName = kPictureBoxClass;
  if (RegisterClassExW(&box_class) == 0) {
    throw PlatformError(static_cast<std::int32_t>(GetLastError()), "RegisterClassExW failed");
  }
}

}  // namespace

Win32PictureBox::Win32PictureBox(HWND form, const ControlSpec& layout, const ScreenMetrics& screen)
    : form_(form), screen_(screen) {
  // With no picture, or one of zero width, bgr_rows_ stays empty and Paint shows plain black.
  if (const RgbPicture* picture = layout.picture; picture && picture->width > 0) {
    picture_width_ = picture->width;
    picture_height_ = picture->height;
    // GDI wants each row to fill whole 4-byte units. A width of 5 needs 15 bytes: 15 + 3 = 18, and
    // clearing the two low bits gives 16. A width of 4 needs 12 and stays at 12.
    const std::size_t stride = (static_cast<std::size_t>(picture_width_) * 3 + 3) & ~std::size_t{3};
    bgr_rows_.assign(stride * static_cast<std::size_t>(picture_height_), 0);
    for (std::int32_t y = 0; y < picture_height_; ++y) {
      for (std::int32_t x = 0; x < picture_width_; ++x) {
        const std::uint8_t* rgb = &picture->rgb[(static_cast<std::size_t>(y) * picture_width_ + x) * 3];
        std::uint8_t* bgr = &bgr_rows_[y * stride + static_cast<std::size_t>(x) * 3];
        // 24-bit BI_RGB pixels are stored blue first, so red and blue change places.
        bgr[0] = rgb[2];
        bgr[1] = rgb[1];
        bgr[2] = rgb[0];
      }
    }
  }
  EnsureClass(&Win32PictureBox::WindowProc);
  window_ = CreateWindowExW(0, kPictureBoxClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                            TwipsToPixels(layout.left_twips, screen.twips_per_pixel_x),
                            TwipsToPixels(layout.top_twips, screen.twips_per_pixel_y),
                            TwipsToPixels(layout.width_twips, screen.twips_per_pixel_x),
                            TwipsToPixels(layout.height_twips, screen.twips_per_pixel_y), form,
                            nullptr, ThisModule(), nullptr);
  if (window_ == nullptr) {
    throw PlatformError(static_cast<std::int32_t>(GetLastError()), "CreateWindowExW failed");
  }
  // Messages sent during creation found no object and got the default handling; from here on they
  // reach this box.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32PictureBox::~Win32PictureBox() {
  // The timer's id is this object's address, so a tick after the destructor would read freed
  // memory.
  StopHostWatch();
  // DestroyWindow sends WM_DESTROY at once. With the pointer cleared it gets the default handling,
  // so removing a box that still has a host does not end the program.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

void Win32PictureBox::Move(std::int32_t left_twips, std::int32_t top_twips,
                           std::int32_t width_twips, std::int32_t height_twips) {
  MoveWindow(window_, TwipsToPixels(left_twips, screen_.twips_per_pixel_x),
             TwipsToPixels(top_twips, screen_.twips_per_pixel_y),
             TwipsToPixels(width_twips, screen_.twips_per_pixel_x),
             TwipsToPixels(height_twips, screen_.twips_per_pixel_y), TRUE);
}

WindowHandle Win32PictureBox::Handle() const { return FromHwnd(window_); }

// The class name is compared first because the user data of another class's window need not be a
// pointer to a box.
Win32PictureBox* Win32PictureBox::Of(HWND window) {
  wchar_t name[64] = {};
  if (GetClassNameW(window, name, 64) == 0 || lstrcmpW(name, kPictureBoxClass) != 0) {
    return nullptr;
  }
  return reinterpret_cast<Win32PictureBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

HWND Win32PictureBox::SetParentWindow(HWND new_parent) {
  // Back on its own form the box has no host: WM_DESTROY then posts no quit, and the timer is not
  // needed.
  if (new_parent == form_) {
    StopHostWatch();
    host_ = nullptr;
    return ::SetParent(window_, new_parent);
  }
  // A null handle fails IsWindow and never gets to SetParent, which would take null to mean the
  // desktop.
  HWND previous = IsWindow(new_parent) ? ::SetParent(window_, new_parent) : nullptr;
  if (previous == nullptr) {
    // Ends the message loop as soon as it runs, or at once when it runs already.
    PostQuitMessage(0);
    return nullptr;
  }
  host_ = new_parent;
  // The watch runs on the form's own window: the host's end may take the box's window with
  // it without a message (a host process that just exits), and its timers with it.
  SetTimer(form_, HostWatchId(), kHostWatchMs, &Win32PictureBox::WatchHost);
  return previous;
}

UINT_PTR Win32PictureBox::HostWatchId() const { return reinterpret_cast<UINT_PTR>(this); }

void Win32PictureBox::StopHostWatch() { KillTimer(form_, HostWatchId()); }

void CALLBACK Win32PictureBox::WatchHost(HWND /*form*/, UINT /*message*/, UINT_PTR id,
                                         DWORD /*time*/) {
  // The timer's id is the box that started it; the box stops it before it goes.
  auto* self = reinterpret_cast<Win32PictureBox*>(id);
  if (self->host_ != nullptr && (!IsWindow(self->host_) || !IsWindow(self->window_))) {
    // Stopped first, so that later ticks do not post the quit again.
    self->StopHostWatch();
    PostQuitMessage(0);
  }
}

void Win32PictureBox::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  ::RECT client;
  ::GetClientRect(window_, &client);
  // The background is filled here because WM_ERASEBKGND draws nothing; without it the area beside
  // a small picture would keep old pixels.
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (!bgr_rows_.empty()) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture_width_;
    info.bmiHeader.biHeight = -picture_height_;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Copies pixel for pixel without scaling, so a picture larger than the box is cut off at the
    // right and bottom.
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(picture_width_),
                      static_cast<DWORD>(picture_height_), 0, 0, 0,
                      static_cast<UINT>(picture_height_), bgr_rows_.data(), &info, DIB_RGB_COLORS);
  }
  EndPaint(window_, &paint);
}

LRESULT CALLBACK Win32PictureBox::WindowProc(HWND window, UINT message, WPARAM w_param,
                                             LPARAM l_param) {
  auto* self = reinterpret_cast<Win32PictureBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, w_param, l_param);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers it all
    case WM_PAINT:
      self->Paint();
      return 0;
    case WM_DESTROY:
      // Our own destruction comes without `self`: this one is the host taking its
      // children down with it.
      if (self->host_ != nullptr) PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, w_param, l_param);
  }
}

}  // namespace vortamis
