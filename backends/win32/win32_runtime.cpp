/*
 * Runs the program's life on Windows: it registers the form class, makes windows, controls and the
 * DirectX backend, and pumps messages. Both pumps, DoEvents during a run and RunMessageLoop after
 * it, send messages through Dispatch. Errors from window procedures are put in one shared holder
 * and raised once the system call has returned. A quit met by DoEvents is kept for RunMessageLoop,
 * which posts it again before it starts waiting.
 */
#include "backends/win32/win32_runtime.h"

#include <utility>
#include <vector>

#include "backends/win32/command_line.h"
#include "backends/win32/display/ddraw_backend.h"
#include "backends/win32/display/text.h"
#include "backends/win32/forms/win32_controls.h"
#include "backends/win32/forms/win32_picture_box.h"
#include "backends/win32/forms/win32_window.h"

namespace vortamis {
namespace {

// At 96 dots per inch this makes 1440 / 96 = 15 twips to a pixel.
constexpr std::int32_t kTwipsPerInch = 1440;

}  // namespace

Win32Runtime::Win32Runtime(HINSTANCE instance)
    : instance_(instance), form_class_(RegisterFormClass(instance)) {
  // An atom of 0 means the class was not registered. The throw leaves the destructor unrun, so
  // there is no attempt to unregister it.
  if (form_class_ == 0) {
    throw PlatformError(static_cast<std::int32_t>(GetLastError()), "RegisterClassExW failed");
  }
  // Procedures installed through os_ then report to the same holder that MsgBox and Dispatch
  // check.
  os_.Procedures().HoldErrorsIn(held_error_);
}

// Windows won't unregister a class that still has windows, so the forms must be gone by now.
Win32Runtime::~Win32Runtime() { UnregisterClassW(MAKEINTATOM(form_class_), instance_); }

std::string Win32Runtime::CommandLine() const {
  return WideToUtf8(ArgumentsAfterProgramPath(GetCommandLineW()));
}

std::string Win32Runtime::ProgramFolder() const {
  std::vector<wchar_t> path(MAX_PATH);
  DWORD length = 0;
  for (;;) {
    length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      throw PlatformError(static_cast<std::int32_t>(GetLastError()), "GetModuleFileNameW failed");
    }
    // A path that doesn't fit is cut and the length returned equals the buffer size, so only a
    // smaller length proves it whole. The buffer goes from 260 to 520, then 1040, until it is.
    if (length < path.size()) break;
    path.resize(path.size() * 2);
  }
  const std::wstring_view file(path.data(), length);
  // Either slash counts. "C:\Savers\a.scr" gives "C:\Savers", without the last separator; a name
  // with no separator gives an empty folder.
  const std::size_t separator = file.find_last_of(L"\\/");
  return WideToUtf8(separator == std::wstring_view::npos ? std::wstring_view()
                                                         : file.substr(0, separator));
}

ScreenMetrics Win32Runtime::Screen() const {
  HDC screen_dc = GetDC(nullptr);
  const int dpi_x = GetDeviceCaps(screen_dc, LOGPIXELSX);
  const int dpi_y = GetDeviceCaps(screen_dc, LOGPIXELSY);
  ReleaseDC(nullptr, screen_dc);
  ScreenMetrics metrics;
  // Whole-number division: 120 dots per inch gives 12 twips, and 96 stands in if Windows reports
  // none. The sizes below build on it, so 1920 pixels at 15 twips are 28800.
  metrics.twips_per_pixel_x = kTwipsPerInch / (dpi_x > 0 ? dpi_x : 96);
  metrics.twips_per_pixel_y = kTwipsPerInch / (dpi_y > 0 ? dpi_y : 96);
  metrics.width_twips = GetSystemMetrics(SM_CXSCREEN) * metrics.twips_per_pixel_x;
  metrics.height_twips = GetSystemMetrics(SM_CYSCREEN) * metrics.twips_per_pixel_y;
  return metrics;
}

LocalTime Win32Runtime::Now() const {
  SYSTEMTIME time;
  GetLocalTime(&time);
  return LocalTime{time.wHour, time.wMinute, time.wSecond, time.wMilliseconds};
}

void Win32Runtime::MsgBox(const std::string& text, const std::string& title,
                          std::int32_t style) {
  // Topmost, or the box would open behind the saver's own topmost window.
  MessageBoxW(nullptr, Utf8ToWide(text).c_str(), Utf8ToWide(title).c_str(),
              static_cast<UINT>(style) | MB_OK | MB_TOPMOST | MB_SETFOREGROUND);
  // The box runs its own message loop, so window procedures may have left an error while it was
  // open.
  held_error_.RaiseHeld();
}

// Handles what is already queued and returns without waiting for more.
void Win32Runtime::DoEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // A quit is for the message loop, which runs once the run is over. Put back at once, it
      // would come out again before any input, and nothing could stop the run.
      held_quit_code_ = static_cast<int>(message.wParam);
      continue;
    }
    Dispatch(message);
  }
}

void Win32Runtime::RunMessageLoop() {
  // The exchange clears the held code, so it is posted once. GetMessageW then returns 0 when it
  // reaches the quit, and the loop ends.
  if (held_quit_code_) PostQuitMessage(*std::exchange(held_quit_code_, std::nullopt));
  MSG message;
  while (LoadedForms() > 0 && GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(message);
}

// The quit wakes a loop waiting in GetMessageW; if DoEvents meets it first, it is held.
void Win32Runtime::OnLastFormUnloaded() { PostQuitMessage(0); }

void Win32Runtime::Dispatch(const MSG& message) {
  // Tab, Enter and access keys move between a form's controls first.
  MSG dialog_message = message;
  // A message taken here must not be dispatched as well, or the key would act twice.
  if (TakeDialogMessage(dialog_message)) {
    held_error_.RaiseHeld();
    return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
  held_error_.RaiseHeld();
}

std::unique_ptr<NativeWindow> Win32Runtime::CreateNativeWindow(const WindowSpec& layout,
                                                               WindowEvents& events) {
  // The screen is measured afresh for each window, and the window shares the runtime's error
  // holder.
  return std::make_unique<Win32Window>(instance_, form_class_, layout, events, Screen(),
                                       held_error_);
}

std::unique_ptr<NativeControl> Win32Runtime::CreateNativeControl(NativeWindow& parent,
                                                                 const ControlSpec& layout,
                                                                 ControlEvents& events) {
  switch (layout.kind) {
    case ControlKind::kPictureBox:
      // A picture box is given neither the events nor the error holder, unlike the other kinds.
      return std::make_unique<Win32PictureBox>(ToHwnd(parent.Handle()), layout, Screen());
    default:
      return CreateWin32Control(ToHwnd(parent.Handle()), layout, events, Screen(), held_error_);
  }
}

std::unique_ptr<DirectXBackend> Win32Runtime::CreateDirectX() {
  // The backend gets a pointer to this runtime's music_, not ownership, so it must not be used
  // after the runtime has gone.
  return std::make_unique<Win32DirectX>(&music_);
}

}  // namespace vortamis
