#include "backends/qt/x11/x11_windows.h"

#include <QString>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "backends/qt/x11/x11_connection.h"
#include "backends/qt/x11/x11_embedding.h"
#include "backends/qt/x11/x11_overlay.h"

namespace vortamis {
namespace {

// How deep a window manager's frames may nest the client window.
constexpr int kFrameDepth = 3;
constexpr std::uint32_t kLongestCaption = 1024;  // in 32-bit units, as the protocol counts

xcb_window_t Id(WindowHandle window) { return static_cast<xcb_window_t>(window); }

// A property's value; empty when the window has none of that type.
std::string Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                     xcb_atom_t type, xcb_atom_t* actual_type = nullptr) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, kLongestCaption),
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

bool HasProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
      nullptr);
  const bool has = reply && reply->type != XCB_ATOM_NONE;
  std::free(reply);
  return has;
}

// Bottom to top.
std::vector<xcb_window_t> Children(xcb_connection_t* connection, xcb_window_t window) {
  std::vector<xcb_window_t> list;
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
  if (tree) {
    const xcb_window_t* children = xcb_query_tree_children(tree);
    list.assign(children, children + xcb_query_tree_children_length(tree));
  }
  std::free(tree);
  return list;
}

// The client window under a frame: the window that carries WM_STATE, as the window
// manager marks the windows it manages.
xcb_window_t ClientWindow(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t wm_state,
                          int depth) {
  if (wm_state != XCB_ATOM_NONE && HasProperty(connection, window, wm_state)) return window;
  if (depth == 0) return 0;
  for (const xcb_window_t child : Children(connection, window)) {
    if (const xcb_window_t client = ClientWindow(connection, child, wm_state, depth - 1)) {
      return client;
    }
  }
  return 0;
}

std::string Caption(xcb_connection_t* connection, xcb_window_t window) {
  const xcb_atom_t utf8 = X11Atom(connection, "UTF8_STRING");
  std::string caption = Property(connection, window, X11Atom(connection, "_NET_WM_NAME"), utf8);
  if (!caption.empty()) return caption;
  xcb_atom_t type = XCB_ATOM_NONE;
  caption = Property(connection, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, &type);
  // WM_NAME is Latin-1 as a STRING; a UTF8_STRING or a compound text without escapes (all
  // that captions in practice hold) is kept as it is.
  if (type == XCB_ATOM_STRING) {
    return QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size()))
        .toStdString();
  }
  return caption;
}

const xcb_visualtype_t* Visual(xcb_connection_t* connection, xcb_visualid_t id) {
  for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
       xcb_screen_next(&screen)) {
    for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
         xcb_depth_next(&depth)) {
      for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
           xcb_visualtype_next(&visual)) {
        if (visual.data->visual_id == id) return visual.data;
      }
    }
  }
  return nullptr;
}

}  // namespace

std::vector<std::pair<WindowHandle, std::string>> X11TopLevelWindows() {
  std::vector<std::pair<WindowHandle, std::string>> windows;
  xcb_connection_t* connection = X11Connection();
  if (!connection) return windows;
  const xcb_atom_t wm_state = X11Atom(connection, "WM_STATE", true);
  const xcb_window_t root = Id(X11RootWindow());
  // A locked run's windows live in the Composite overlay window, above every child of the
  // root and absent from its tree; not while a compositing manager runs, whose drawing a
  // look into the overlay would hide for a moment.
  std::vector<xcb_window_t> stack = Children(connection, root);
  const WindowHandle overlay = X11CompositorRuns(root) ? 0 : X11TakeOverlay(root);
  if (overlay != 0) {
    const std::vector<xcb_window_t> locked = Children(connection, Id(overlay));
    stack.insert(stack.end(), locked.begin(), locked.end());
    X11ReleaseOverlay(overlay);
  }
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    xcb_window_t client = ClientWindow(connection, *it, wm_state, kFrameDepth);
    // Without a window manager the direct children of the root are the top-level windows.
    if (client == 0) client = *it;
    windows.emplace_back(static_cast<WindowHandle>(client), Caption(connection, client));
  }
  return windows;
}

void X11AddWindowStates(WindowHandle handle, const std::vector<std::string>& state_names) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || handle == 0 || state_names.empty()) return;
  const xcb_window_t window = Id(handle);
  const xcb_atom_t net_wm_state = X11Atom(connection, "_NET_WM_STATE");
  std::vector<xcb_atom_t> wanted;
  for (const std::string& name : state_names) wanted.push_back(X11Atom(connection, name));

  // Before the window is mapped the state is a property of the window...
  const std::string stored = Property(connection, window, net_wm_state, XCB_ATOM_ATOM);
  std::vector<xcb_atom_t> states(stored.size() / sizeof(xcb_atom_t));
  std::memcpy(states.data(), stored.data(), states.size() * sizeof(xcb_atom_t));
  for (const xcb_atom_t state : wanted) {
    if (std::find(states.begin(), states.end(), state) == states.end()) states.push_back(state);
  }
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, net_wm_state, XCB_ATOM_ATOM,
                      32, static_cast<std::uint32_t>(states.size()), states.data());

  // ...and once it is mapped, a request to the window manager, two states at a time.
  const xcb_window_t root = Id(X11RootOfWindow(handle));
  for (std::size_t i = 0; i < wanted.size(); i += 2) {
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.window = window;
    request.type = net_wm_state;
    request.format = 32;
    request.data.data32[0] = 1;  // _NET_WM_STATE_ADD
    request.data.data32[1] = wanted[i];
    request.data.data32[2] = i + 1 < wanted.size() ? wanted[i + 1] : 0;
    request.data.data32[3] = 1;  // from an application
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
  }
  xcb_flush(connection);
}

void X11Flush() {
  if (xcb_connection_t* connection = X11Connection()) xcb_flush(connection);
}

void X11Sync() {
  xcb_connection_t* connection = X11Connection();
  if (!connection) return;
  // Any request with a reply: the server has carried out everything before it.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void X11PutPixels(WindowHandle window, const std::uint32_t* pixels, int width, int height,
                  int stride_bytes, int x, int y) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || window == 0 || width <= 0 || height <= 0) return;
  const xcb_window_t target = Id(window);
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, target), nullptr);
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, target), nullptr);
  const xcb_visualtype_t* visual = attributes ? Visual(connection, attributes->visual) : nullptr;
  const std::uint8_t depth = geometry ? geometry->depth : 0;
  std::free(attributes);
  std::free(geometry);
  const xcb_setup_t* setup = xcb_get_setup(connection);
  // The pixels go as they are: 0xffRRGGBB words, in the server's byte order.
  if (depth < 24 || !visual || visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 ||
      visual->blue_mask != 0xff || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
    return;
  }
  const xcb_gcontext_t gc = xcb_generate_id(connection);
  xcb_create_gc(connection, gc, target, 0, nullptr);
  const auto row_bytes = static_cast<std::size_t>(width) * 4;
  const std::size_t request_bytes = xcb_get_maximum_request_length(connection) * 4u - 64;
  const int band_rows =
      static_cast<int>(std::max<std::size_t>(1, request_bytes / row_bytes));
  std::vector<std::uint32_t> band;
  for (int top = 0; top < height; top += band_rows) {
    const int rows = std::min(band_rows, height - top);
    band.resize(static_cast<std::size_t>(width) * rows);
    for (int row = 0; row < rows; ++row) {
      std::memcpy(band.data() + static_cast<std::size_t>(row) * width,
                  reinterpret_cast<const char*>(pixels) +
                      static_cast<std::ptrdiff_t>(top + row) * stride_bytes,
                  row_bytes);
    }
    xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, target, gc,
                  static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(rows),
                  static_cast<std::int16_t>(x), static_cast<std::int16_t>(y + top), 0, depth,
                  static_cast<std::uint32_t>(row_bytes * rows),
                  reinterpret_cast<const std::uint8_t*>(band.data()));
  }
  xcb_free_gc(connection, gc);
  X11Sync();
}

bool X11IsRootWindow(WindowHandle window) {
  xcb_connection_t* connection = X11Connection();
  if (!connection) return false;
  for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
       xcb_screen_next(&screen)) {
    if (screen.data->root == Id(window)) return true;
  }
  return false;
}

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
  xcb_configure_window(connection, Id(window), XCB_CONFIG_WINDOW_STACK_MODE, &above);
  xcb_map_window(connection, Id(window));
  xcb_flush(connection);
}

}  // namespace vortamis
