#include "backends/win32/display/monitor_covers.h"

#include <windowsx.h>

#include <algorithm>

namespace vortamis {
namespace {

constexpr wchar_t kCoverClassName[] = L"VortamisMonitorCover";
constexpr wchar_t kCoversProperty[] = L"VortamisMonitorCovers";
// Posted by a cover to itself when the monitors change: the covers are made anew once the
// change has been told to every window.
constexpr UINT kRebuildCovers = WM_APP + 0x31;

bool Empty(const ::RECT& area) { return area.right <= area.left || area.bottom <= area.top; }

bool Overlap(const ::RECT& a, const ::RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Same(const ::RECT& a, const ::RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

WORD ToWord(LONG coordinate) {
  return static_cast<WORD>(static_cast<std::int16_t>(std::clamp<LONG>(coordinate, -32768, 32767)));
}

// A position in the cover's client area, as a position in the form's client area.
LPARAM ToFormPosition(HWND cover, HWND form, LPARAM position) {
  POINT point{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  ClientToScreen(cover, &point);
  ScreenToClient(form, &point);
  return MAKELPARAM(ToWord(point.x), ToWord(point.y));
}

// The form's window is kept in the cover's user data, so no object of ours has to outlive
// a handler: the form's handler may well end the run and take this cover away.
LRESULT CALLBACK CoverProc(HWND cover, UINT message, WPARAM wparam, LPARAM lparam) {
  const auto form = reinterpret_cast<HWND>(GetWindowLongPtrW(cover, GWLP_USERDATA));
  switch (message) {
    case WM_SETCURSOR:
      SetCursor(nullptr);
      return TRUE;
    case WM_MOUSEACTIVATE:
      // The form keeps the activation, and with it the keyboard and the exclusive mode.
      return MA_NOACTIVATE;
    case WM_CLOSE:
      return 0;  // only the run's end takes a cover away
    case WM_DISPLAYCHANGE:
      PostMessageW(cover, kRebuildCovers, 0, 0);
      break;
    case kRebuildCovers:
      // Takes this cover away too; nothing of it is touched after.
      if (auto* covers = static_cast<MonitorCovers*>(GetPropW(cover, kCoversProperty));
          covers != nullptr && form != nullptr) {
        covers->Cover(form);
      }
      return 0;
    case WM_CHAR:
      if (form == nullptr) break;
      return SendMessageW(form, message, wparam, lparam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (form == nullptr) break;
      return SendMessageW(form, message, wparam, ToFormPosition(cover, form, lparam));
    default:
      break;
  }
  return DefWindowProcW(cover, message, wparam, lparam);
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC /*dc*/, LPRECT area, LPARAM list) {
  reinterpret_cast<std::vector<MonitorArea>*>(list)->push_back(MonitorArea{monitor, *area});
  return TRUE;
}

}  // namespace

std::vector<::RECT> AreasToCover(const std::vector<MonitorArea>& monitors,
                                 HMONITOR picture_monitor) {
  std::vector<::RECT> picture;
  for (const MonitorArea& listed : monitors) {
    if (listed.monitor == picture_monitor) picture.push_back(listed.area);
  }
  std::vector<::RECT> covered;
  for (const MonitorArea& listed : monitors) {
    if (listed.monitor == picture_monitor || Empty(listed.area)) continue;
    const auto overlaps = [&](const ::RECT& area) { return Overlap(area, listed.area); };
    const auto same = [&](const ::RECT& area) { return Same(area, listed.area); };
    if (std::any_of(picture.begin(), picture.end(), overlaps)) continue;
    if (std::any_of(covered.begin(), covered.end(), same)) continue;
    covered.push_back(listed.area);
  }
  return covered;
}

MonitorCovers::~MonitorCovers() { Uncover(); }

void MonitorCovers::Cover(HWND form) {
  Uncover();
  // Without the form's window no monitor is known to hold the picture.
  if (form == nullptr) return;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW cover_class{};
  cover_class.cbSize = sizeof cover_class;
  cover_class.lpfnWndProc = &CoverProc;
  cover_class.hInstance = instance;
  cover_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  cover_class.lpszClassName = kCoverClassName;
  cover_class_ = RegisterClassExW(&cover_class);
  if (cover_class_ == 0) return;

  std::vector<MonitorArea> monitors;
  EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  const HMONITOR picture_monitor = MonitorFromWindow(form, MONITOR_DEFAULTTOPRIMARY);
  for (const ::RECT& area : AreasToCover(monitors, picture_monitor)) {
    // Owned by the form, so a cover goes with the form's window at the latest. A cover
    // that cannot be made leaves its monitor as it was rather than ending the run.
    const HWND cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MAKEINTATOM(cover_class_),
                                       L"", WS_POPUP, area.left, area.top,
                                       area.right - area.left, area.bottom - area.top, form,
                                       nullptr, instance, nullptr);
    if (cover == nullptr) continue;
    SetWindowLongPtrW(cover, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    SetPropW(cover, kCoversProperty, this);
    ShowWindow(cover, SW_SHOWNOACTIVATE);
    UpdateWindow(cover);
    covers_.push_back(cover);
  }
}

void MonitorCovers::Uncover() {
  for (const HWND cover : covers_) {
    // The form's window may have gone first, and its covers with it; a handle that now
    // names another window is left alone.
    if (GetClassLongPtrW(cover, GCW_ATOM) == cover_class_) {
      RemovePropW(cover, kCoversProperty);
      DestroyWindow(cover);
    }
  }
  covers_.clear();
  if (cover_class_ != 0) UnregisterClassW(MAKEINTATOM(cover_class_), GetModuleHandleW(nullptr));
  cover_class_ = 0;
}

}  // namespace vortamis
