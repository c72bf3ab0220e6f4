/*
 * Creates the forms' top-level windows and turns their messages into calls on WindowEvents. The
 * shared class starts with the default procedure; each window gets its own object and WindowProc
 * only after it has been created. From then on a message goes from WindowProc through
 * HeldError::Run to OnMessage, which raises an event, paints the background or falls back to the
 * default handling. An event may destroy the window object while its message is still being
 * handled, so the code after an event call must not touch members.
 */
#include "backends/win32/forms/win32_window.h"

#include <windowsx.h>

#include "backends/win32/display/text.h"
#include "backends/win32/forms/win32_controls.h"
#include "backends/win32/win32_os.h"
#include "platform/twips.h"

namespace vortamis {
namespace {

constexpr wchar_t kFormClassName[] = L"VortamisForm";
constexpr WORD kIconResource = 1;

// The forms' button and shift states: 1 left, 2 right, 4 middle; 1 shift, 2 control, 4 alt.
std::int16_t ButtonState(WPARAM wparam) {
  // The flags add up: left and middle held together give 1 | 4 = 5.
  return static_cast<std::int16_t>(((wparam & MK_LBUTTON) ? 1 : 0) | ((wparam & MK_RBUTTON) ? 2 : 0) |
                                   ((wparam & MK_MBUTTON) ? 4 : 0));
}

std::int16_t ShiftState(WPARAM wparam) {
  // Mouse messages carry Shift and Control in wparam but not Alt, so Alt is read from the key
  // state, which is negative while the key is down. Shift with Alt gives 1 | 4 = 5.
  return static_cast<std::int16_t>(((wparam & MK_SHIFT) ? 1 : 0) | ((wparam & MK_CONTROL) ? 2 : 0) |
                                   (GetKeyState(VK_MENU) < 0 ? 4 : 0));
}

}  // namespace

ATOM RegisterFormClass(HINSTANCE instance) {
  WNDCLASSEXW form_class{};
  form_class.cbSize = sizeof form_class;
  // A change of width or height repaints the whole client area, not just the newly exposed strip.
  form_class.style = CS_HREDRAW | CS_VREDRAW;
  form_class.lpfnWndProc = DefWindowProcW;
  form_class.hInstance = instance;
  form_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
  form_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  form_class.lpszClassName = kFormClassName;
  // The procedure is set per window, once its object is known (WM_NCCREATE below).
  return RegisterClassExW(&form_class);
}

Win32Window::Win32Window(HINSTANCE instance, ATOM form_class, const WindowSpec& layout,
                         WindowEvents& events, const ScreenMetrics& screen,
                         HeldError& held_error)
    : events_(events),
      held_error_(held_error),
      scale_(layout.scale),
      border_(layout.border),
      screen_(screen) {
  const DWORD style = FormStyle(layout);
  const DWORD ex_style = FormExStyle(layout);
  // The layout gives the client area, while CreateWindowExW takes the outer size, so frame and
  // caption are added here.
  const SIZE size =
      FormOuterSize(layout, TwipsToPixels(layout.width_twips, screen.twips_per_pixel_x),
                    TwipsToPixels(layout.height_twips, screen.twips_per_pixel_y));
  const int left_px = layout.default_position
                          ? CW_USEDEFAULT
                          : TwipsToPixels(layout.left_twips, screen.twips_per_pixel_x);
  const int top_px = layout.default_position
                         ? CW_USEDEFAULT
                         : TwipsToPixels(layout.top_twips, screen.twips_per_pixel_y);
  window_ = CreateWindowExW(ex_style, MAKEINTATOM(form_class),
                            Utf8ToWide(layout.caption).c_str(), style, left_px, top_px, size.cx,
                            size.cy, nullptr, nullptr, instance, nullptr);
  if (window_ == nullptr) {
    throw PlatformError(static_cast<std::int32_t>(GetLastError()), "CreateWindowExW failed");
  }
  // The object is stored before the procedure is swapped, so WindowProc finds it from its first
  // message on. Messages sent during creation went to DefWindowProcW and raised no events.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Window::WindowProc));
  ApplyFormIcon(window_, layout);
}

Win32Window::~Win32Window() {
  // Messages sent while the window goes must no longer reach this object.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

void Win32Window::Show() {
  ShowWindow(window_, SW_SHOW);
  // Paints at once instead of waiting for the message loop to get to WM_PAINT.
  UpdateWindow(window_);
}

// Width and height are applied as the outer size here, whereas the constructor reads the layout's
// as the client area. Stacking order and activation stay as they are.
void Win32Window::Move(std::int32_t left_twips, std::int32_t top_twips, std::int32_t width_twips,
                       std::int32_t height_twips) {
  ::SetWindowPos(window_, nullptr, TwipsToPixels(left_twips, screen_.twips_per_pixel_x),
                 TwipsToPixels(top_twips, screen_.twips_per_pixel_y),
                 TwipsToPixels(width_twips, screen_.twips_per_pixel_x),
                 TwipsToPixels(height_twips, screen_.twips_per_pixel_y),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::SetCaption(const std::string& caption) {
  SetWindowTextW(window_, Utf8ToWide(caption).c_str());
}

WindowHandle Win32Window::Handle() const { return FromHwnd(window_); }

// Mouse positions go out in the form's own unit: pixel 10 at 15 twips per pixel is 10 on a
// pixel-scaled form and 150 on any other.
float Win32Window::ToFormScale(int pixels, std::int32_t twips_per_pixel) const {
  return scale_ == FormScale::kPixels ? static_cast<float>(pixels)
                                      : static_cast<float>(pixels * twips_per_pixel);
}

void Win32Window::EraseBackground(HDC dc) const {
  ::RECT client;
  GetClientRect(window_, &client);
  // The saver window is black; bordered forms take the dialog colour.
  const HBRUSH brush = border_ ? GetSysColorBrush(COLOR_BTNFACE)
                               : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // Both brushes belong to the system, so neither is deleted.
  FillRect(dc, &client, brush);
}

LRESULT CALLBACK Win32Window::WindowProc(HWND window, UINT message, WPARAM wparam,
                                         LPARAM lparam) {
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  // A handler may unload the form, which destroys `self`: nothing of it is used afterwards.
  HeldError& held_error = self->held_error_;
  LRESULT result = 0;
  // If the handler throws, the assignment is skipped and the message is answered with 0.
  held_error.Run([&] { result = self->OnMessage(message, wparam, lparam); });
  return result;
}

LRESULT Win32Window::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      EraseBackground(reinterpret_cast<HDC>(wparam));
      // Nonzero tells the system that the background is done and needs no further erasing.
      return 1;
    case WM_CHAR:
      // The character is one UTF-16 unit in a signed 16-bit value, so units from 0x8000 up arrive
      // negative: 0xAC00 becomes -21504.
      events_.OnKeyPress(static_cast<std::int16_t>(wparam));
      return 0;
    // Releasing any of the three buttons raises the same click, without saying which one it was.
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      events_.OnClick();
      return 0;
    case WM_MOUSEMOVE:
      events_.OnMouseMove(ButtonState(wparam), ShiftState(wparam),
                          ToFormScale(GET_X_LPARAM(lparam), screen_.twips_per_pixel_x),
                          ToFormScale(GET_Y_LPARAM(lparam), screen_.twips_per_pixel_y));
      return 0;
    case WM_CLOSE:
      // The form decides; when it unloads, its window is destroyed with it.
      events_.OnCloseRequest();
      return 0;
    default:
      return DefWindowProcW(window_, message, wparam, lparam);
  }
}

}  // namespace vortamis
