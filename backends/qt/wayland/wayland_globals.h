#pragma once

#include "backends/qt/wayland/wayland_connection.h"

struct ext_session_lock_manager_v1;
struct wl_compositor;
struct wl_shm;
struct xdg_wm_base;
struct zwlr_input_inhibit_manager_v1;
struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;

namespace vortamis {

// The compositor's one-of-a-kind globals that the display uses, each bound once at the
// version this program speaks (protocol_versions.h), and what their versions allow.
struct WaylandGlobals {
  explicit WaylandGlobals(WaylandConnection& to) : connection(to) {}
  ~WaylandGlobals();
  WaylandGlobals(const WaylandGlobals&) = delete;
  WaylandGlobals& operator=(const WaylandGlobals&) = delete;

  // Binds `global` when it is one of these; false for the others (outputs, seats).
  bool Take(const WaylandGlobal& global);

  WaylandConnection& connection;
  wl_compositor* compositor = nullptr;
  bool damage_in_buffer = false;  // wl_surface.damage_buffer
  bool surface_scales = false;    // wl_surface.set_buffer_scale
  wl_shm* shm = nullptr;
  zxdg_output_manager_v1* xdg_outputs = nullptr;
  zwlr_layer_shell_v1* layer_shell = nullptr;
  zwlr_input_inhibit_manager_v1* inhibit_manager = nullptr;
  ext_session_lock_manager_v1* lock_manager = nullptr;
  xdg_wm_base* wm_base = nullptr;
};

}  // namespace vortamis
