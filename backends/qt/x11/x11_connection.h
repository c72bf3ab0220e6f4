#pragma once

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <xcb/xcb.h>

namespace vortamis {

// Qt's own X connection; null when the program does not run on X11.
inline xcb_connection_t* X11Connection() {
  if (!qGuiApp) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The atom of this name, made when `only_if_exists` is false; XCB_ATOM_NONE otherwise.
inline xcb_atom_t X11Atom(xcb_connection_t* connection, std::string_view name,
                          bool only_if_exists = false) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, only_if_exists ? 1 : 0,
                      static_cast<std::uint16_t>(name.size()), name.data()),
      nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// How much of a property is read, in 32-bit units as the protocol counts.
inline constexpr std::uint32_t kLongestProperty = 1024;

// A property's value; empty when the window has none of that type.
inline std::string X11Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                               xcb_atom_t type, xcb_atom_t* actual_type = nullptr) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, kLongestProperty),
      nullptr);
  std::string value;
  if (reply && reply->type != XCB_ATOM_NONE) {
    value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                 static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    if (actual_type) *actual_type = reply->type;
  }
  std::free(reply);
  return value;
}

// The screen whose root the window is on; null when there is no such window.
inline xcb_screen_t* X11ScreenOf(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  if (!geometry) return nullptr;
  const xcb_window_t root = geometry->root;
  std::free(geometry);
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
       xcb_screen_next(&it)) {
    if (it.data->root == root) return it.data;
  }
  return nullptr;
}

}  // namespace vortamis
