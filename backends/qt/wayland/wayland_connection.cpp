/*
 * Opens the Wayland connection and keeps a live list of the globals the compositor offers. Open
 * connects and waits one round trip, in which the registry handlers fill the list; Find and Bind
 * then work from it. A listener set afterwards hears only of later changes, so its owner must walk
 * the list itself first.
 */
#include "backends/qt/wayland/wayland_connection.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdlib>

namespace vortamis {

struct RegistryEvents {
  static void Global(void* data, wl_registry*, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
    auto* self = static_cast<WaylandConnection*>(data);
    self->globals_.push_back(WaylandGlobal{name, interface, version});
    if (self->on_added_) self->on_added_(self->globals_.back());
  }
  static void GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    auto* self = static_cast<WaylandConnection*>(data);
    std::erase_if(self->globals_, [name](const WaylandGlobal& g) { return g.name == name; });
    // Only the number is passed on, because the record has just been erased.
    if (self->on_removed_) self->on_removed_(name);
  }
};

namespace {

constexpr wl_registry_listener kRegistryListener{&RegistryEvents::Global,
                                                 &RegistryEvents::GlobalRemove};

}  // namespace

std::unique_ptr<WaylandConnection> WaylandConnection::Open() {
  // Without WAYLAND_DISPLAY the library would try "wayland-0": only a named session counts.
  if (std::getenv("WAYLAND_DISPLAY") == nullptr) return nullptr;
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return nullptr;
  std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display));
  // The compositor answers the registry request with its globals, so they are all listed when this
  // returns. On failure the destructor closes the connection.
  if (wl_display_roundtrip(display) < 0) return nullptr;
  return connection;
}

WaylandConnection::WaylandConnection(wl_display* display) : display_(display) {
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
}

WaylandConnection::~WaylandConnection() {
  if (registry_) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

const WaylandGlobal* WaylandConnection::Find(std::string_view interface) const {
  const auto found = std::find_if(globals_.begin(), globals_.end(),
                                  [&](const WaylandGlobal& g) { return g.interface == interface; });
  // The pointer leads into globals_, so a global that comes or goes later can invalidate it.
  return found == globals_.end() ? nullptr : &*found;
}

void* WaylandConnection::Bind(const WaylandGlobal& global, const wl_interface& interface,
                              std::uint32_t version) const {
  // Asked for 4 where 3 is offered, this binds 3: asking for more than is offered is a protocol
  // error.
  return wl_registry_bind(registry_, global.name, &interface, std::min(version, global.version));
}

void WaylandConnection::SetGlobalListener(std::function<void(const WaylandGlobal&)> added,
                                          std::function<void(std::uint32_t)> removed) {
  // Replaces the former pair; passing nullptr twice ends the calls, as a listener must do before
  // it is destroyed.
  on_added_ = std::move(added);
  on_removed_ = std::move(removed);
}

}  // namespace vortamis
