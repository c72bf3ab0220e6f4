#include "backends/qt/x11/x11_window_list.h"

#include <QString>

#include "backends/qt/x11/x11_connection.h"
#include "backends/qt/x11/x11_embedding.h"
#include "backends/qt/x11/x11_overlay.h"

namespace vortamis {
namespace {

// How deep a window manager's frames may nest the client window.
constexpr int kFrameDepth = 3;

xcb_window_t Id(WindowHandle window) { return static_cast<xcb_window_t>(window); }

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
  std::string caption = X11Property(connection, window, X11Atom(connection, "_NET_WM_NAME"), utf8);
  if (!caption.empty()) return caption;
  xcb_atom_t type = XCB_ATOM_NONE;
  caption = X11Property(connection, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, &type);
  // WM_NAME is Latin-1 as a STRING; a UTF8_STRING or a compound text without escapes (all
  // that captions in practice hold) is kept as it is.
  if (type == XCB_ATOM_STRING) {
    return QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size()))
        .toStdString();
  }
  return caption;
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

WindowHandle X11FindTopLevel(const std::string& caption) {
  const QString wanted = QString::fromStdString(caption);
  for (const auto& [window, text] : X11TopLevelWindows()) {
    if (QString::fromStdString(text).compare(wanted, Qt::CaseInsensitive) == 0) return window;
  }
  return 0;
}

}  // namespace vortamis
