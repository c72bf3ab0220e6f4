#include "backends/qt/lock/lock_x11.h"

#include "backends/qt/x11/x11_connection.h"
#include "backends/qt/x11/x11_embedding.h"

namespace vortamis {
namespace {

xcb_window_t Id(WindowHandle window) { return static_cast<xcb_window_t>(window); }

}  // namespace

WindowHandle X11MakeBlackChild(WindowHandle parent, const QRect& area) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || parent == 0 || area.isEmpty()) return 0;
  xcb_screen_t* screen = X11ScreenOf(connection, Id(parent));
  if (!screen) return 0;
  const xcb_window_t window = xcb_generate_id(connection);
  const std::uint32_t values[] = {screen->black_pixel};
  const xcb_void_cookie_t made = xcb_create_window_checked(
      connection, XCB_COPY_FROM_PARENT, window, Id(parent), static_cast<std::int16_t>(area.x()),
      static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
      static_cast<std::uint16_t>(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
  if (xcb_generic_error_t* error = xcb_request_check(connection, made)) {
    std::free(error);
    return 0;
  }
  return window;
}

void X11PlaceWindow(WindowHandle window, const QRect& area) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || window == 0 || area.isEmpty()) return;
  const std::uint32_t values[] = {static_cast<std::uint32_t>(area.x()),
                                  static_cast<std::uint32_t>(area.y()),
                                  static_cast<std::uint32_t>(area.width()),
                                  static_cast<std::uint32_t>(area.height())};
  xcb_configure_window(connection, Id(window),
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  xcb_flush(connection);
}

void X11ShowWindow(WindowHandle window, bool shown) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || window == 0) return;
  if (shown) {
    xcb_map_window(connection, Id(window));
  } else {
    xcb_unmap_window(connection, Id(window));
  }
  xcb_flush(connection);
}

void X11DestroyWindow(WindowHandle window) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || window == 0) return;
  xcb_destroy_window(connection, Id(window));
  xcb_flush(connection);
}

QRect X11WindowArea(WindowHandle window) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || window == 0) return {};
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, Id(window)), nullptr);
  if (!geometry) return {};
  const QRect area(geometry->x, geometry->y, geometry->width, geometry->height);
  std::free(geometry);
  return area;
}

QRect X11RootArea() {
  const std::optional<X11Size> size = X11WindowSize(X11RootWindow());
  if (!size) return {};
  return QRect(0, 0, size->width, size->height);
}

}  // namespace vortamis
