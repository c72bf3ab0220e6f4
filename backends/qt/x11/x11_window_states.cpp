#include "backends/qt/x11/x11_window_states.h"

#include <algorithm>
#include <cstring>

#include "backends/qt/x11/x11_connection.h"
#include "backends/qt/x11/x11_windows.h"

namespace vortamis {

void X11AddWindowStates(WindowHandle handle, const std::vector<std::string>& state_names) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || handle == 0 || state_names.empty()) return;
  const auto window = static_cast<xcb_window_t>(handle);
  const xcb_atom_t net_wm_state = X11Atom(connection, "_NET_WM_STATE");
  std::vector<xcb_atom_t> wanted;
  for (const std::string& name : state_names) wanted.push_back(X11Atom(connection, name));

  // Before the window is mapped the state is a property of the window...
  const std::string stored = X11Property(connection, window, net_wm_state, XCB_ATOM_ATOM);
  std::vector<xcb_atom_t> states(stored.size() / sizeof(xcb_atom_t));
  std::memcpy(states.data(), stored.data(), states.size() * sizeof(xcb_atom_t));
  for (const xcb_atom_t state : wanted) {
    if (std::find(states.begin(), states.end(), state) == states.end()) states.push_back(state);
  }
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, net_wm_state, XCB_ATOM_ATOM,
                      32, static_cast<std::uint32_t>(states.size()), states.data());

  // ...and once it is mapped, a request to the window manager, two states at a time.
  const auto root = static_cast<xcb_window_t>(X11RootOfWindow(handle));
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

}  // namespace vortamis
