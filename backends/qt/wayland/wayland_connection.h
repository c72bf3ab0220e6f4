#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct wl_display;
struct wl_interface;
struct wl_registry;

namespace vortamis {

struct WaylandGlobal {
  std::uint32_t name = 0;
  std::string interface;
  std::uint32_t version = 0;
};

// A connection to the compositor that WAYLAND_DISPLAY names, and the globals it offers.
class WaylandConnection {
 public:
  // Null when no compositor answers there.
  static std::unique_ptr<WaylandConnection> Open();
  ~WaylandConnection();
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;

  wl_display* Display() const { return display_; }
  const std::vector<WaylandGlobal>& Globals() const { return globals_; }
  const WaylandGlobal* Find(std::string_view interface) const;
  bool Offers(std::string_view interface) const { return Find(interface) != nullptr; }
  // Binds at the lower of the offered version and `version`.
  void* Bind(const WaylandGlobal& global, const wl_interface& interface,
             std::uint32_t version) const;
  // Told of globals that come or go after the first round trip (outputs plugged in or out).
  void SetGlobalListener(std::function<void(const WaylandGlobal&)> added,
                         std::function<void(std::uint32_t name)> removed);

 private:
  friend struct RegistryEvents;
  explicit WaylandConnection(wl_display* display);

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  std::vector<WaylandGlobal> globals_;
  std::function<void(const WaylandGlobal&)> on_added_;
  std::function<void(std::uint32_t)> on_removed_;
};

}  // namespace vortamis
