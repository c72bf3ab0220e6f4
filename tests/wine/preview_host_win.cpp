// Plays the host of a preview under Wine: a window of 152 x 112 client pixels that starts
// the screen saver with "/p <its handle>", finds the picture box as its child, and ends the
// preview one way or another.
// Usage: preview_host_win SCR close|host_destroyed|host_exits|no_window
//   close           WM_CLOSE to the picture box ends the preview; the host stays
//   host_destroyed  the host's end ends the preview
//   host_exits      the host is another process that ends without destroying its window
//   no_window       "/p 0" and a handle that names no window end at once
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kWidthPx = 152;
constexpr int kHeightPx = 112;
// The limit for each single wait, not for the whole run.
constexpr DWORD kWaitMs = 15000;
constexpr wchar_t kHostClass[] = L"PreviewHost";
// Asks the host process of host_exits to end as it stands, its window still there.
constexpr UINT kExitNow = WM_APP + 1;

// Returns the failing exit status, so a caller can report and give up in one statement.
int Fail(const char* what) {
  std::printf("FAIL: %s\n", what);
  return 1;
}

// Messages are handled while waiting: placing a child in the host talks to its thread.
void PumpFor(DWORD ms) {
  // Unsigned subtraction keeps the elapsed time right when the tick count wraps: from 0xFFFFFFF0
  // to 0x10 is 32 ms.
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    // Wakes for a message or after 20 ms, so the time limit is still checked when no messages
    // come.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

// True with the exit code once the process has ended; false after kWaitMs, with exit_code
// untouched. It waits for the process and for messages at once, because a preview that is closing
// may need the host's thread to answer before it can finish.
bool WaitForEnd(HANDLE process, DWORD& exit_code) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < kWaitMs) {
    if (MsgWaitForMultipleObjects(1, &process, FALSE, 50, QS_ALLINPUT) == WAIT_OBJECT_0) {
      return GetExitCodeProcess(process, &exit_code) != 0;
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  return false;
}

// Takes the first child of whatever class. Null means that the saver ended without leaving one in
// the host, or that the time ran out.
HWND WaitForChild(HWND host, HANDLE process) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < kWaitMs) {
    if (HWND child = FindWindowExW(host, nullptr, nullptr, nullptr)) return child;
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return nullptr;
    PumpFor(50);
  }
  return nullptr;
}

// The caller closes the returned handle; null means the program did not start. Quoting the program
// keeps a path with spaces in one piece, while the arguments go in as given and bring their own
// quotes.
HANDLE Start(const std::wstring& program, const std::wstring& arguments) {
  std::wstring command = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
  // constant.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    return nullptr;
  }
  CloseHandle(info.hThread);
  return info.hProcess;
}

HWND CreateHost() {
  WNDCLASSEXW host_class{};
  host_class.cbSize = sizeof host_class;
  host_class.lpfnWndProc = DefWindowProcW;
  host_class.hInstance = GetModuleHandleW(nullptr);
  host_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  host_class.lpszClassName = kHostClass;
  RegisterClassExW(&host_class);
  RECT frame{0, 0, kWidthPx, kHeightPx};
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  // Grows the rectangle by caption and borders, so that the client area, not the outer window,
  // comes to 152 x 112.
  AdjustWindowRect(&frame, style, FALSE);
  HWND host = CreateWindowExW(0, kHostClass, L"Preview Host", style, 40, 40,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  if (host) ShowWindow(host, SW_SHOW);
  return host;
}

// Returns 0 only if the saver ends by itself within kWaitMs and with status 0. One that lives on
// is terminated, so it does not outlast the test.
int EndsAtOnce(const std::wstring& scr, const std::wstring& arguments) {
  HANDLE process = Start(scr, arguments);
  if (!process) return Fail("the saver did not start");
  DWORD exit_code = 1;
  const bool ended = WaitForEnd(process, exit_code);
  if (!ended) TerminateProcess(process, 1);
  CloseHandle(process);
  if (!ended) return Fail("the preview without a window lives on");
  if (exit_code != 0) return Fail("the preview without a window ended with an error");
  return 0;
}

// The host of host_exits: its window lives until the process ends without destroying it.
int HostProcess() {
  if (!CreateHost()) return Fail("no host window");
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Leaves before the message is dispatched and without DestroyWindow, so the window disappears
    // only with its process.
    if (message.message == kExitNow) ExitProcess(0);
    DispatchMessageW(&message);
  }
  return 0;
}

// The 50 ms wait on the process is also the pause between two looks. Nothing is pumped, since this
// process has no window of its own in that mode.
HWND WaitForHostOf(HANDLE host_process) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < kWaitMs) {
    if (HWND host = FindWindowW(kHostClass, nullptr)) return host;
    if (WaitForSingleObject(host_process, 50) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    return Fail("usage: preview_host_win SCR close|host_destroyed|host_exits|no_window");
  }
  const std::wstring scr = argv[1];
  const std::wstring mode = argv[2];
  // The mode this program starts itself in for host_exits. The saver's path comes along unused
  // there, to satisfy the argument count above.
  if (mode == L"host_process") return HostProcess();

  if (mode == L"no_window") {
    // The second case below is meaningful only if this number is not a window's handle.
    if (IsWindow(reinterpret_cast<HWND>(static_cast<UINT_PTR>(12345)))) {
      return Fail("handle 12345 names a window here");
    }
    if (EndsAtOnce(scr, L"/p 0") != 0 || EndsAtOnce(scr, L"/p 12345") != 0) return 1;
    std::printf("PASS\n");
    return 0;
  }

  HANDLE host_process = nullptr;
  HWND host = nullptr;
  if (mode == L"host_exits") {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // Runs this same program again, so that the host's window belongs to a process that can end on
    // its own.
    host_process = Start(self, L"\"" + scr + L"\" host_process");
    if (!host_process) return Fail("the host process did not start");
    host = WaitForHostOf(host_process);
  } else {
    host = CreateHost();
  }
  if (!host) return Fail("no host window");
  // Window handles have 32 significant bits even in a 64-bit process, so an unsigned long holds
  // them; the saver gets the number in decimal.
  const auto handle = static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(host));
  HANDLE process = Start(scr, L"/p " + std::to_wstring(handle));
  if (!process) return Fail("the saver did not start");

  int failed = 0;
  HWND box = WaitForChild(host, process);
  RECT box_rect{};
  if (!box) {
    failed = Fail("the picture box did not appear in the host");
  } else if (!GetClientRect(box, &box_rect) || box_rect.right != kWidthPx ||
             box_rect.bottom != kHeightPx) {
    std::printf("box %ld x %ld\n", box_rect.right, box_rect.bottom);
    failed = Fail("the picture box does not fill the host's client area");
  }
  if (!failed) {
    // Lets the preview run for half a second, so that its end is asked for while it is at work.
    PumpFor(500);
    if (mode == L"close") {
      PostMessageW(box, WM_CLOSE, 0, 0);
    } else if (mode == L"host_exits") {
      // Posted to the other process, whose message loop acts on it; the window itself is not
      // closed from here.
      PostMessageW(host, kExitNow, 0, 0);
    } else {
      DestroyWindow(host);
    }
    const DWORD end_asked = GetTickCount();
    // In host_exits the host must be gone before the preview's end is waited for. In the other
    // modes there is no such process and this is true at once.
    const bool host_ended =
        !host_process || WaitForSingleObject(host_process, kWaitMs) == WAIT_OBJECT_0;
    DWORD exit_code = 1;
    const bool preview_ended = host_ended && WaitForEnd(process, exit_code);
    std::printf("the preview ended %lu ms after its end was asked for\n",
                GetTickCount() - end_asked);
    if (!host_ended) {
      failed = Fail("the host process did not end");
    } else if (!preview_ended) {
      failed = Fail("the preview lives on");
    } else if (exit_code != 0) {
      failed = Fail("the preview ended with an error");
    } else if (mode == L"close" && !IsWindow(host)) {
      failed = Fail("the host was closed too");
    } else if (mode == L"close" && FindWindowExW(host, nullptr, nullptr, nullptr)) {
      failed = Fail("the picture box stayed in the host");
    }
  }
  // Also reached after a failure, when the saver may still be running; it is then ended by force
  // before its handle is closed.
  if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) TerminateProcess(process, 1);
  CloseHandle(process);
  if (host_process) {
    if (WaitForSingleObject(host_process, 0) != WAIT_OBJECT_0) TerminateProcess(host_process, 1);
    // A host made in this process is destroyed below only if it still exists: host_destroyed has
    // already done away with it.
    CloseHandle(host_process);
  } else if (IsWindow(host)) {
    DestroyWindow(host);
  }
  if (!failed) std::printf("PASS\n");
  return failed;
}
