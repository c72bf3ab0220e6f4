#include "x11/x11_embedding.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace vortamis {
namespace {

xcb_connection_t* Connection() {
  if (!qGuiApp) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

}  // namespace

std::optional<X11Size> X11WindowSize(WindowHandle window) {
  xcb_connection_t* connection = Connection();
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
  xcb_connection_t* connection = Connection();
  if (!connection || window == 0 || window > UINT32_MAX) return false;
  const auto id = static_cast<xcb_window_t>(window);
  // The mask replaces the program's earlier one: Qt's own choice (on the root window, say)
  // must stay.
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, id), nullptr);
  if (!attributes) return false;
  const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  std::free(attributes);
  xcb_generic_error_t* error = xcb_request_check(
      connection, xcb_change_window_attributes_checked(
                      connection, id, XCB_CW_EVENT_MASK, &mask));
  const bool watched = error == nullptr;
  std::free(error);
  return watched;
}

WindowHandle X11RootWindow() {
  xcb_connection_t* connection = Connection();
  if (!connection) return 0;
  // The screen that DISPLAY names, as Qt's connection opened it.
  int screen_number = 0;
  char* host = nullptr;
  int display = 0;
  if (xcb_parse_display(nullptr, &host, &display, &screen_number) == 0) screen_number = 0;
  std::free(host);
  auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screen_number && screen.rem > 1; ++i) xcb_screen_next(&screen);
  return screen.rem ? static_cast<WindowHandle>(screen.data->root) : 0;
}

X11CloseAtoms X11InternCloseAtoms() {
  xcb_connection_t* connection = Connection();
  if (!connection) return {};
  return {Atom(connection, "WM_PROTOCOLS"), Atom(connection, "WM_DELETE_WINDOW")};
}

}  // namespace vortamis
