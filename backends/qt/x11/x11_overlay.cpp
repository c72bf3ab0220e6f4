#include "backends/qt/x11/x11_overlay.h"

#include <xcb/composite.h>

#include <cstdlib>
#include <string>

#include "backends/qt/x11/x11_connection.h"

namespace vortamis {
namespace {

xcb_window_t Id(WindowHandle window) { return static_cast<xcb_window_t>(window); }

bool Valid(xcb_connection_t* connection, WindowHandle window) {
  return connection && window != 0 && window <= UINT32_MAX;
}

bool HasComposite(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* extension =
      xcb_get_extension_data(connection, &xcb_composite_id);
  if (!extension || !extension->present) return false;
  xcb_composite_query_version_reply_t* version = xcb_composite_query_version_reply(
      connection, xcb_composite_query_version(connection, 0, 4), nullptr);
  // The overlay window came with 0.3.
  const bool usable =
      version && (version->major_version > 0 || version->minor_version >= 3);
  std::free(version);
  return usable;
}

}  // namespace

WindowHandle X11TakeOverlay(WindowHandle root) {
  xcb_connection_t* connection = X11Connection();
  if (!Valid(connection, root) || !HasComposite(connection)) return 0;
  xcb_composite_get_overlay_window_reply_t* reply = xcb_composite_get_overlay_window_reply(
      connection, xcb_composite_get_overlay_window(connection, Id(root)), nullptr);
  const WindowHandle overlay = reply ? reply->overlay_win : 0;
  std::free(reply);
  return overlay;
}

void X11ReleaseOverlay(WindowHandle overlay) {
  xcb_connection_t* connection = X11Connection();
  if (!Valid(connection, overlay)) return;
  // The request names any window of the overlay's screen.
  xcb_composite_release_overlay_window(connection, Id(overlay));
  xcb_flush(connection);
}

std::uint32_t X11CompositorSelection(WindowHandle root) {
  xcb_connection_t* connection = X11Connection();
  if (!Valid(connection, root)) return XCB_ATOM_NONE;
  int number = 0;
  for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
       xcb_screen_next(&screen), ++number) {
    if (screen.data->root == Id(root)) break;
  }
  return X11Atom(connection, "_NET_WM_CM_S" + std::to_string(number));
}

bool X11SelectionOwned(std::uint32_t selection) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || selection == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
      connection, xcb_get_selection_owner(connection, selection), nullptr);
  const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
  std::free(owner);
  return owned;
}

bool X11CompositorRuns(WindowHandle root) {
  return X11SelectionOwned(X11CompositorSelection(root));
}

bool X11Redirected(WindowHandle window) {
  xcb_connection_t* connection = X11Connection();
  if (!Valid(connection, window)) return false;
  const xcb_pixmap_t pixmap = xcb_generate_id(connection);
  xcb_generic_error_t* error = xcb_request_check(
      connection, xcb_composite_name_window_pixmap_checked(connection, Id(window), pixmap));
  const bool redirected = error == nullptr;
  std::free(error);
  if (redirected) xcb_free_pixmap(connection, pixmap);
  return redirected;
}

void X11ReparentTo(WindowHandle window, WindowHandle parent, int x, int y) {
  xcb_connection_t* connection = X11Connection();
  if (!Valid(connection, window) || !Valid(connection, parent)) return;
  xcb_reparent_window(connection, Id(window), Id(parent), static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y));
  xcb_flush(connection);
}

WindowHandle X11ParentOf(WindowHandle window) {
  xcb_connection_t* connection = X11Connection();
  if (!Valid(connection, window)) return 0;
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, Id(window)), nullptr);
  const WindowHandle parent = tree ? tree->parent : 0;
  std::free(tree);
  return parent;
}

bool X11Viewable(WindowHandle window) {
  xcb_connection_t* connection = X11Connection();
  if (!Valid(connection, window)) return false;
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, Id(window)), nullptr);
  const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(attributes);
  return viewable;
}

void X11UnselectEvents(WindowHandle window, std::uint32_t mask) {
  xcb_connection_t* connection = X11Connection();
  if (!Valid(connection, window)) return;
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, Id(window)), nullptr);
  if (!attributes) return;
  const std::uint32_t wanted = attributes->your_event_mask & ~mask;
  std::free(attributes);
  xcb_change_window_attributes(connection, Id(window), XCB_CW_EVENT_MASK, &wanted);
  xcb_flush(connection);
}

}  // namespace vortamis
