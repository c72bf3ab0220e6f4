/*
 * Looks up window sizes, the root window and the close atoms over the X connection Qt already
 * holds, and passes event selection on to X11SelectEvents. Without that connection each function
 * returns its empty answer: nothing, false or zeros.
 */
#include "backends/qt/x11/x11_embedding.h"

#include <cstdlib>

#include "backends/qt/x11/x11_connection.h"
#include "backends/qt/x11/x11_holding.h"

namespace vortamis {

std::optional<X11Size> X11WindowSize(WindowHandle window) {
  xcb_connection_t* connection = X11Connection();
  // X ids have 32 bits: a wider handle such as 0x100000001 would be cut to 1 and name another
  // window.
  if (!connection || window == 0 || window > UINT32_MAX) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window);
  xcb_generic_error_t* error = nullptr;
  // The attributes tell a window from a pixmap, which the geometry alone would not.
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, id), &error);
  std::free(error);
  if (!attributes) return std::nullopt;
  std::free(attributes);
  error = nullptr;
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), &error);
  std::free(error);
  if (!geometry) return std::nullopt;
  const X11Size size{geometry->width, geometry->height};
  std::free(geometry);
  return size;
}

bool X11WatchStructure(WindowHandle window) {
  return X11SelectEvents(window, kX11StructureEvents);
}

WindowHandle X11RootWindow() {
  xcb_connection_t* connection = X11Connection();
  if (!connection) return 0;
  // The screen that DISPLAY names, as Qt's connection opened it.
  int screen_number = 0;
  char* host = nullptr;
  int display = 0;
  // With DISPLAY as ":0.1" this gives screen 1; a result of 0 means it could not be parsed, and
  // the first screen is taken.
  if (xcb_parse_display(nullptr, &host, &display, &screen_number) == 0) screen_number = 0;
  std::free(host);
  auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // Stops at the last screen when the number is too high: 3 with two screens gives the second.
  for (int i = 0; i < screen_number && screen.rem > 1; ++i) xcb_screen_next(&screen);
  return screen.rem ? static_cast<WindowHandle>(screen.data->root) : 0;
}

X11CloseAtoms X11InternCloseAtoms() {
  xcb_connection_t* connection = X11Connection();
  if (!connection) return {};
  return {X11Atom(connection, "WM_PROTOCOLS"), X11Atom(connection, "WM_DELETE_WINDOW")};
}

}  // namespace vortamis
