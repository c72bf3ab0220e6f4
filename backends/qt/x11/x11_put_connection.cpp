#include "backends/qt/x11/x11_put_connection.h"

#include <cstdlib>

#include <xcb/xcb.h>

namespace vortamis {
namespace {

// The window's root and size as one connection sees it; false when it does not see it.
bool Geometry(xcb_connection_t* connection, std::uint32_t window, xcb_get_geometry_reply_t& out) {
  xcb_get_geometry_reply_t* reply =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  if (reply == nullptr) return false;
  out = *reply;
  std::free(reply);
  return true;
}

}  // namespace

std::unique_ptr<X11PutConnection> X11PutConnection::Open(xcb_connection_t* qt_connection,
                                                         std::uint32_t window) {
  xcb_get_geometry_reply_t qt_view{};
  // The answer also tells that the server made the window, which the other connection
  // may now use.
  if (!Geometry(qt_connection, window, qt_view)) return nullptr;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  xcb_get_geometry_reply_t own_view{};
  if (xcb_connection_has_error(connection) || !Geometry(connection, window, own_view) ||
      own_view.root != qt_view.root || own_view.width != qt_view.width ||
      own_view.height != qt_view.height || own_view.depth != qt_view.depth) {
    xcb_disconnect(connection);
    return nullptr;
  }
  const xcb_gcontext_t gc = xcb_generate_id(connection);
  const std::uint32_t no_exposures[] = {0};
  xcb_create_gc(connection, gc, window, XCB_GC_GRAPHICS_EXPOSURES, no_exposures);
  return std::unique_ptr<X11PutConnection>(new X11PutConnection(connection, gc));
}

X11PutConnection::~X11PutConnection() {
  // The server frees the context, and everything else of this connection, as it closes.
  xcb_disconnect(connection_);
}

void X11PutConnection::DropQueuedEvents() {
  while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) std::free(event);
}

}  // namespace vortamis
