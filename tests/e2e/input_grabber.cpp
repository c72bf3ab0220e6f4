// A second X client for the tests of the lock:
//   input_grabber hold   grabs the keyboard and the pointer (as an open menu does), prints
//                        "held" once both are held and keeps them until it is killed
//   input_grabber try    succeeds when the keyboard and the pointer could be grabbed now,
//                        i.e. no other client holds either; lets go at once
//   input_grabber steal WINDOW  unmaps WINDOW and takes the grab its client loses with it,
//                        all while it holds the server, so that client cannot take it
//                        back first; then as "hold"
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

bool GrabBoth(Display* display, Window root) {
  const int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync,
                                     CurrentTime);
  const int pointer = XGrabPointer(display, root, False, ButtonPressMask | ButtonReleaseMask,
                                   GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  return keyboard == GrabSuccess && pointer == GrabSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: input_grabber hold|try|steal WINDOW\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  const Window root = DefaultRootWindow(display);
  if (std::strcmp(argv[1], "try") == 0) {
    const bool free = GrabBoth(display, root);
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XCloseDisplay(display);
    return free ? 0 : 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "steal") == 0) {
    XGrabServer(display);
    XUnmapWindow(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    const bool stolen = GrabBoth(display, root);
    XUngrabServer(display);
    XSync(display, False);
    if (!stolen) return 1;
  } else if (std::strcmp(argv[1], "hold") != 0) {
    return 2;
  }
  while (!GrabBoth(display, root)) usleep(50 * 1000);
  std::printf("held\n");
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}
