// A stand-in for the program that hosts a preview: it makes a window, closes or destroys
// windows, and tells what a window shows.
//   preview_host create WIDTH HEIGHT   a white window of that client size; prints its id and
//                                      lives until it is killed
//   preview_host child ID              prints the first child window of ID; fails if none
//   preview_host close ID              sends the close request (WM_DELETE_WINDOW) to ID
//   preview_host destroy ID            destroys the window ID
//   preview_host shows ID PICTURE.ppm  succeeds when ID shows the picture at its top-left
//                                      corner, unscaled and cut at the window's edges,
//                                      and black everywhere else
#include "ppm_picture.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The windows named may be gone already; the answer says so, the error must not end us.
int IgnoreError(Display*, XErrorEvent*) { return 0; }


Window ParseWindow(const char* text) { return static_cast<Window>(std::strtoul(text, nullptr, 0)); }

int Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long max = mask >> shift;
  return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

int Create(Display* display, int width, int height) {
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                            static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                            BlackPixel(display, screen), WhitePixel(display, screen));
  XStoreName(display, window, "Preview Host");
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);
  XSync(display, False);
  std::printf("%lu\n", window);
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}

int Child(Display* display, Window window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return 1;
  const bool found = count > 0;
  if (found) std::printf("%lu\n", children[0]);
  if (children) XFree(children);
  return found ? 0 : 1;
}

int Close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return sent != 0 ? 0 : 1;
}

int Destroy(Display* display, Window window) {
  XDestroyWindow(display, window);
  XSync(display, False);
  return 0;
}

int Shows(Display* display, Window window, const Picture& picture) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return 1;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return 1;
  long mismatches = 0;
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const int seen[3] = {Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                           Channel(pixel, image->blue_mask)};
      int wanted[3] = {0, 0, 0};
      if (x < picture.width && y < picture.height) {
        const unsigned char* rgb = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
        for (int i = 0; i < 3; ++i) wanted[i] = rgb[i];
      }
      bool near = true;
      for (int i = 0; i < 3; ++i) near = near && std::abs(seen[i] - wanted[i]) <= 8;
      if (!near && mismatches++ < 5) {
        std::fprintf(stderr, "pixel %d,%d is %d,%d,%d, not %d,%d,%d\n", x, y, seen[0], seen[1],
                     seen[2], wanted[0], wanted[1], wanted[2]);
      }
    }
  }
  XDestroyImage(image);
  if (mismatches > 0) std::fprintf(stderr, "%ld pixels differ\n", mismatches);
  return mismatches == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreError);
  if (command == "create" && argc == 4) return Create(display, std::atoi(argv[2]), std::atoi(argv[3]));
  if (command == "child" && argc == 3) return Child(display, ParseWindow(argv[2]));
  if (command == "close" && argc == 3) return Close(display, ParseWindow(argv[2]));
  if (command == "destroy" && argc == 3) return Destroy(display, ParseWindow(argv[2]));
  Picture picture;
  if (command == "shows" && argc == 4 && ReadPpm(argv[3], picture)) {
    return Shows(display, ParseWindow(argv[2]), picture);
  }
  std::fprintf(stderr, "usage: %s create W H | child ID | close ID | destroy ID | shows ID PICTURE.ppm\n",
               argv[0]);
  return 2;
}
