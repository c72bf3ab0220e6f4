#include "backends/qt/wayland/wayland_globals.h"

#include <wayland-client.h>

#include "backends/qt/wayland/protocol_versions.h"
#include "ext-session-lock-v1-client-protocol.h"
#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace vortamis {
namespace {

void Ping(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
constexpr xdg_wm_base_listener kWmBaseListener{&Ping};

template <typename Proxy>
void BindOnce(const WaylandConnection& connection, const WaylandGlobal& global,
              const wl_interface& interface, std::uint32_t version, Proxy*& proxy) {
  if (!proxy) proxy = static_cast<Proxy*>(connection.Bind(global, interface, version));
}

}  // namespace

WaylandGlobals::~WaylandGlobals() {
  if (xdg_outputs) zxdg_output_manager_v1_destroy(xdg_outputs);
  if (layer_shell) zwlr_layer_shell_v1_destroy(layer_shell);
  if (lock_manager) ext_session_lock_manager_v1_destroy(lock_manager);
  if (inhibit_manager) zwlr_input_inhibit_manager_v1_destroy(inhibit_manager);
  if (wm_base) xdg_wm_base_destroy(wm_base);
  if (shm) wl_shm_destroy(shm);
  if (compositor) wl_compositor_destroy(compositor);
  wl_display_flush(connection.Display());
}

bool WaylandGlobals::Take(const WaylandGlobal& global) {
  namespace versions = wayland_versions;
  const std::string& name = global.interface;
  if (name == "wl_compositor") {
    BindOnce(connection, global, wl_compositor_interface, versions::kCompositor, compositor);
    damage_in_buffer = global.version >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
    surface_scales = global.version >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION;
  } else if (name == "wl_shm") {
    BindOnce(connection, global, wl_shm_interface, versions::kShm, shm);
  } else if (name == "zxdg_output_manager_v1") {
    BindOnce(connection, global, zxdg_output_manager_v1_interface, versions::kXdgOutputManager,
             xdg_outputs);
  } else if (name == "zwlr_layer_shell_v1") {
    BindOnce(connection, global, zwlr_layer_shell_v1_interface, versions::kLayerShell, layer_shell);
  } else if (name == "zwlr_input_inhibit_manager_v1") {
    BindOnce(connection, global, zwlr_input_inhibit_manager_v1_interface,
             versions::kInputInhibitManager, inhibit_manager);
  } else if (name == "ext_session_lock_manager_v1") {
    BindOnce(connection, global, ext_session_lock_manager_v1_interface,
             versions::kSessionLockManager, lock_manager);
  } else if (name == "xdg_wm_base") {
    if (!wm_base) {
      BindOnce(connection, global, xdg_wm_base_interface, versions::kWmBase, wm_base);
      xdg_wm_base_add_listener(wm_base, &kWmBaseListener, nullptr);
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace vortamis
