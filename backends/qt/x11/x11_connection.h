#pragma once

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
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

}  // namespace vortamis
