#include "x11/x11_windows.h"

#include <algorithm>
#include <bit>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// Xlib after Qt: its macros (None, Bool, KeyPress, ...) would break Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vortamis {
namespace {

// How deep a window manager's frames may nest the client window.
constexpr int kFrameDepth = 3;

Display* XDisplay() {
  if (!qGuiApp) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

bool HasProperty(Display* display, Window window, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType,
                                        &type, &format, &items, &remaining, &data);
  if (data) XFree(data);
  return status == Success && type != 0;
}

std::vector<Window> Children(Display* display, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> list;
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && children) {
    list.assign(children, children + count);
  }
  if (children) XFree(children);
  return list;
}

// The client window under a frame: the window that carries WM_STATE, as the window
// manager marks the windows it manages.
Window ClientWindow(Display* display, Window window, Atom wm_state, int depth) {
  if (wm_state != 0 && HasProperty(display, window, wm_state)) return window;
  if (depth == 0) return 0;
  for (Window child : Children(display, window)) {
    if (Window client = ClientWindow(display, child, wm_state, depth - 1)) return client;
  }
  return 0;
}

std::string Caption(Display* display, Window window) {
  const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::string caption;
  if (XGetWindowProperty(display, window, net_wm_name, 0, 1024, False, utf8, &type, &format,
                         &items, &remaining, &data) == Success &&
      type == utf8 && format == 8 && data) {
    caption.assign(reinterpret_cast<const char*>(data), items);
  }
  if (data) XFree(data);
  if (!caption.empty()) return caption;

  XTextProperty name{};
  if (XGetWMName(display, window, &name) != 0 && name.value) {
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display, &name, &list, &count) >= Success && list) {
      if (count > 0 && list[0]) caption = list[0];
      XFreeStringList(list);
    }
    XFree(name.value);
  }
  return caption;
}

}  // namespace

std::vector<std::pair<WindowHandle, std::string>> X11TopLevelWindows() {
  std::vector<std::pair<WindowHandle, std::string>> windows;
  Display* display = XDisplay();
  if (!display) return windows;
  const Atom wm_state = XInternAtom(display, "WM_STATE", True);
  const std::vector<Window> stack = Children(display, DefaultRootWindow(display));
  // XQueryTree lists bottom to top.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    Window client = ClientWindow(display, *it, wm_state, kFrameDepth);
    // Without a window manager the direct children of the root are the top-level windows.
    if (client == 0) client = *it;
    windows.emplace_back(static_cast<WindowHandle>(client), Caption(display, client));
  }
  return windows;
}

void X11AddWindowStates(WindowHandle handle, const std::vector<std::string>& state_names) {
  Display* display = XDisplay();
  if (!display || handle == 0 || state_names.empty()) return;
  const auto window = static_cast<Window>(handle);
  const Atom net_wm_state = XInternAtom(display, "_NET_WM_STATE", False);
  std::vector<Atom> wanted;
  for (const std::string& name : state_names) {
    wanted.push_back(XInternAtom(display, name.c_str(), False));
  }

  // Before the window is mapped the state is a property of the window...
  std::vector<Atom> states;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, net_wm_state, 0, 1024, False, XA_ATOM, &type, &format,
                         &items, &remaining, &data) == Success &&
      type == XA_ATOM && format == 32 && data) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    states.assign(atoms, atoms + items);
  }
  if (data) XFree(data);
  for (Atom state : wanted) {
    if (std::find(states.begin(), states.end(), state) == states.end()) states.push_back(state);
  }
  XChangeProperty(display, window, net_wm_state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(states.data()), static_cast<int>(states.size()));

  // ...and once it is mapped, a request to the window manager, two states at a time.
  for (std::size_t i = 0; i < wanted.size(); i += 2) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = net_wm_state;
    request.xclient.format = 32;
    request.xclient.data.l[0] = 1;  // _NET_WM_STATE_ADD
    request.xclient.data.l[1] = static_cast<long>(wanted[i]);
    request.xclient.data.l[2] = i + 1 < wanted.size() ? static_cast<long>(wanted[i + 1]) : 0;
    request.xclient.data.l[3] = 1;  // from an application
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
  }
  XFlush(display);
}

void X11Flush() {
  if (Display* display = XDisplay()) XFlush(display);
}

void X11Sync() {
  if (Display* display = XDisplay()) XSync(display, False);
}

void X11PutPixels(WindowHandle window, const std::uint32_t* pixels, int width, int height,
                  int stride_bytes, int x, int y) {
  Display* display = XDisplay();
  if (!display || window == 0 || width <= 0 || height <= 0) return;
  const auto target = static_cast<Window>(window);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, target, &attributes) == 0 || attributes.depth < 24 ||
      !attributes.visual || attributes.visual->red_mask != 0xff0000 ||
      attributes.visual->green_mask != 0xff00 || attributes.visual->blue_mask != 0xff) {
    return;
  }
  // The image only borrows the pixels: its data pointer is cleared before it goes.
  XImage* image = XCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth),
                               ZPixmap, 0,
                               const_cast<char*>(reinterpret_cast<const char*>(pixels)),
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32,
                               stride_bytes);
  if (!image) return;
  image->byte_order = (std::endian::native == std::endian::little) ? LSBFirst : MSBFirst;
  GC gc = XCreateGC(display, target, 0, nullptr);
  XPutImage(display, target, gc, image, 0, 0, x, y, static_cast<unsigned>(width),
            static_cast<unsigned>(height));
  XFreeGC(display, gc);
  image->data = nullptr;
  XDestroyImage(image);
  XSync(display, False);
}

bool X11IsRootWindow(WindowHandle window) {
  Display* display = XDisplay();
  if (!display) return false;
  for (int screen = 0; screen < ScreenCount(display); ++screen) {
    if (RootWindow(display, screen) == static_cast<Window>(window)) return true;
  }
  return false;
}

void X11ReparentToRoot(WindowHandle window) {
  Display* display = XDisplay();
  if (!display || window == 0) return;
  const auto target = static_cast<Window>(window);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, target, &attributes) == 0) return;
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(display, target, attributes.root, 0, 0, &x, &y, &child);
  XReparentWindow(display, target, attributes.root, x, y);
  XFlush(display);
}

void X11MapRaised(WindowHandle window) {
  Display* display = XDisplay();
  if (!display || window == 0) return;
  XMapRaised(display, static_cast<Window>(window));
  XFlush(display);
}

}  // namespace vortamis
