// A program that holds the input of the session, as a locker on wlroots' input inhibitor
// does: says "holding" once it has it, and keeps it until it is ended.
// Usage: input_holder
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"

namespace {

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  if (std::strcmp(interface, zwlr_input_inhibit_manager_v1_interface.name) == 0) {
    *static_cast<zwlr_input_inhibit_manager_v1**>(data) = static_cast<zwlr_input_inhibit_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_input_inhibit_manager_v1_interface, 1));
  }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return 1;
  zwlr_input_inhibit_manager_v1* manager = nullptr;
  const wl_registry_listener listener{&OnGlobal, &OnGlobalRemove};
  wl_registry_add_listener(wl_display_get_registry(display), &listener, &manager);
  wl_display_roundtrip(display);
  if (!manager) return 1;
  zwlr_input_inhibit_manager_v1_get_inhibitor(manager);
  if (wl_display_roundtrip(display) < 0) return 1;
  std::printf("holding\n");
  std::fflush(stdout);
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
