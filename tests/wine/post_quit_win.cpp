// Plays another program that posts WM_QUIT to a window it finds by its caption.
// Usage: post_quit_win CAPTION   (exit status 0 once posted, 1 when no such window)
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::printf("usage: post_quit_win CAPTION\n");
    return 2;
  }
  HWND window = FindWindowW(nullptr, argv[1]);
  if (window == nullptr || !PostMessageW(window, WM_QUIT, 0, 0)) {
    std::printf("FAIL: no window to post to\n");
    return 1;
  }
  return 0;
}
