#include "backends/qt/x11/x11_windows.h"

#include <cstdint>
#include <cstdlib>

#include "backends/qt/x11/x11_connection.h"

namespace vortamis {
namespace {

// Cuts the handle down to the 32 bits of an X id without checking that it fits.
xcb_window_t Id(WindowHandle window) { return static_cast<xcb_window_t>(window); }

}  // namespace

void X11Flush() {
  if (xcb_connection_t* connection = X11Connection()) xcb_flush(connection);
}

// Waiting for the reply also sends whatever is still queued, so no flush is needed first. The
// reply's content is not used.
void X11Sync() {
  xcb_connection_t* connection = X11Connection();
  if (!connection) return;
  // Any request with a reply: the server has carried out everything before it.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Compares with the roots in the setup data, which the connection already holds, so this costs no
// round trip.
bool X11IsRootWindow(WindowHandle window) {
  xcb_connection_t* connection = X11Connection();
  if (!connection) return false;
  for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
       xcb_screen_next(&screen)) {
    if (screen.data->root == Id(window)) return true;
  }
  return false;
}

// Any geometry reply names the root of the window's screen, so one request answers this. It also
// serves as a test that the window exists, since a destroyed one gives no reply.
WindowHandle X11RootOfWindow(WindowHandle window) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || window == 0 || window > UINT32_MAX) return 0;
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, Id(window)), nullptr);
  if (!geometry) return 0;
  const WindowHandle root = geometry->root;
  std::free(geometry);
  return root;
}

void X11ReparentToRoot(WindowHandle window) {
  xcb_connection_t* connection = X11Connection();
  const WindowHandle root = X11RootOfWindow(window);
  if (!connection || root == 0) return;
  // The position is asked for before the window moves, while it still has its old parent. A window
  // at (10, 20) in a parent whose origin is at (300, 200) on the screen goes to (310, 220).
  // Without an answer it goes to the corner (0, 0).
  xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, Id(window), Id(root), 0, 0), nullptr);
  const std::int16_t x = place ? place->dst_x : 0;
  const std::int16_t y = place ? place->dst_y : 0;
  std::free(place);
  xcb_reparent_window(connection, Id(window), Id(root), x, y);
  xcb_flush(connection);
}

void X11MapRaised(WindowHandle window) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || window == 0) return;
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  // Raised before it is mapped, so that it does not first appear beneath other windows. For a
  // window that is mapped already, only the raising has an effect.
  xcb_configure_window(connection, Id(window), XCB_CONFIG_WINDOW_STACK_MODE, &above);
  xcb_map_window(connection, Id(window));
  xcb_flush(connection);
}

bool X11SetBlackBackground(WindowHandle window) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || window == 0) return false;
  xcb_screen_t* screen = X11ScreenOf(connection, Id(window));
  if (!screen) return false;
  const std::uint32_t black = screen->black_pixel;
  xcb_change_window_attributes(connection, Id(window), XCB_CW_BACK_PIXEL, &black);
  xcb_clear_area(connection, 0, Id(window), 0, 0, 0, 0);
  xcb_flush(connection);
  return true;
}

}  // namespace vortamis
