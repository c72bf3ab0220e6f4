#pragma once

#include <string_view>

namespace vortamis {

// What a compositor offers a program that must hold the screen.
struct ScreenHoldOffer {
  bool layer_shell = false;   // zwlr_layer_shell_v1: overlay surfaces with the keyboard
  // zwlr_input_inhibit_manager_v1: no other program gets input while ours holds it
  bool input_inhibitor = false;
  bool session_lock = false;  // ext_session_lock_manager_v1: the session lock
  bool windows = false;       // xdg_wm_base: windows, which can be full-screen
};

enum class WaylandRunKind {
  kSessionLock,  // a password is set: our own surfaces of the compositor's session lock
  kLayerShell,   // our own overlay surface on every output; with a password, input held too
  kFullscreenWindow,  // no password: a full-screen window of our own on every output
  kQtWindow,     // Qt's own full-screen window: nothing better is offered, nothing to guard
  kRefuse,       // a password is set, but nothing here can hold the screen and the input
};

WaylandRunKind ChooseWaylandRun(const ScreenHoldOffer& offer, bool password_set);

// Said when a protected run is refused, before anything shows.
constexpr std::string_view kNoScreenHoldMessage =
    "this desktop gives no program a way to hold the screen, so the saver cannot lock it: "
    "use the desktop's own lock";

}  // namespace vortamis
