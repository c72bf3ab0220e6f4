#include "backends/qt/x11/x11_holding.h"

#include <algorithm>
#include <cstdlib>

#include "backends/qt/x11/x11_connection.h"
#include "backends/qt/x11/x11_windows.h"

namespace vortamis {
namespace {

xcb_window_t Id(WindowHandle window) { return static_cast<xcb_window_t>(window); }

}  // namespace

// A client's event mask is replaced as a whole, so the present one is read first and the new bits
// joined to it: 0x8000 with kX11StructureEvents (0x20000) gives 0x28000.
bool X11SelectEvents(WindowHandle window, std::uint32_t mask) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || window == 0 || window > UINT32_MAX) return false;
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, Id(window)), nullptr);
  if (!attributes) return false;
  const std::uint32_t wanted = attributes->your_event_mask | mask;
  std::free(attributes);
  xcb_generic_error_t* error = xcb_request_check(
      connection,
      xcb_change_window_attributes_checked(connection, Id(window), XCB_CW_EVENT_MASK, &wanted));
  const bool selected = error == nullptr;
  std::free(error);
  return selected;
}

bool X11OthersAbove(const std::vector<WindowHandle>& ours, WindowHandle parent) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || ours.empty()) return false;
  xcb_query_tree_reply_t* tree =
      parent == 0 || parent > UINT32_MAX
          ? nullptr
          : xcb_query_tree_reply(connection, xcb_query_tree(connection, Id(parent)), nullptr);
  // Not where they hold the screen, which is no reason to believe them on top.
  if (!tree) return true;
  // Bottom to top: every window above the lowest of ours must be ours or unmapped.
  const xcb_window_t* children = xcb_query_tree_children(tree);
  const int count = xcb_query_tree_children_length(tree);
  int lowest = count;
  for (int i = 0; i < count && lowest == count; ++i) {
    if (std::find(ours.begin(), ours.end(), children[i]) != ours.end()) lowest = i;
  }
  std::vector<xcb_get_window_attributes_cookie_t> cookies;
  for (int i = lowest + 1; i < count; ++i) {
    if (std::find(ours.begin(), ours.end(), children[i]) == ours.end()) {
      cookies.push_back(xcb_get_window_attributes(connection, children[i]));
    }
  }
  std::free(tree);
  bool above = lowest == count;
  for (const auto cookie : cookies) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, cookie, nullptr);
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) above = true;
    std::free(attributes);
  }
  return above;
}

bool X11KeepPlace(WindowHandle window, int x, int y, int width, int height) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || window == 0 || window > UINT32_MAX) return false;
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, Id(window)), nullptr);
  if (!geometry) return false;
  const bool placed = geometry->x == x && geometry->y == y && geometry->width == width &&
                      geometry->height == height;
  std::free(geometry);
  if (placed) return false;
  // The order must follow the mask's bits: x, y, width, height. A negative x goes as its two's
  // complement, which the server reads as signed.
  const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                  static_cast<std::uint32_t>(width),
                                  static_cast<std::uint32_t>(height)};
  xcb_configure_window(connection, Id(window),
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  xcb_flush(connection);
  return true;
}

void X11Raise(WindowHandle window) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || window == 0 || window > UINT32_MAX) return;
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(connection, Id(window), XCB_CONFIG_WINDOW_STACK_MODE, &above);
  xcb_flush(connection);
}

void X11TakeFocus(WindowHandle window) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || window == 0 || window > UINT32_MAX) return;
  // If the window stops being viewable, the focus passes to its closest viewable ancestor.
  xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, Id(window), XCB_CURRENT_TIME);
  xcb_flush(connection);
}

}  // namespace vortamis
