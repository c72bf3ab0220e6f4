// A Wayland program that asks for the keyboard like any window: a toplevel surface that
// says "mapped" once shown, "focus" when it gets the keyboard and "key N" for every key.
// Usage: key_listener   (ends when the compositor goes or on SIGTERM)
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "xdg-shell-client-protocol.h"

namespace {

// The buffer's width and height. Four bytes a pixel make a row 800 bytes and the whole buffer
// 160000.
constexpr int kSize_px = 200;

// Handed to the listeners as their data pointer. It lives in main's frame, which lasts as long as
// events are dispatched.
struct Client {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  xdg_wm_base* wm_base = nullptr;
  wl_surface* surface = nullptr;
  wl_buffer* buffer = nullptr;
  wl_keyboard* keyboard = nullptr;
  bool mapped = false;
};

void Say(const char* text) {
  // A piped stdout is buffered in blocks; without the flush a waiting test would not see the line
  // in time.
  std::printf("%s\n", text);
  std::fflush(stdout);
}

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  // The versions asked for below are fixed, and binding above what the compositor offers is a
  // protocol error. It must therefore offer at least wl_compositor 4, wl_shm 1, wl_seat 2 and
  // xdg_wm_base 1.
  auto* client = static_cast<Client*>(data);
  if (std::strcmp(interface, "wl_compositor") == 0) {
    client->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, "wl_shm") == 0) {
    client->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, "wl_seat") == 0 && !client->seat) {
    client->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 2));
  } else if (std::strcmp(interface, "xdg_wm_base") == 0) {
    client->wm_base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

// A compositor may take a client that leaves pings unanswered for a hung one.
void OnPing(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }

void OnSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto* client = static_cast<Client*>(data);
  // xdg-shell wants the configure acknowledged before the commit that answers it, and no buffer
  // attached before the first configure. That is why the buffer is attached here and not in main.
  xdg_surface_ack_configure(surface, serial);
  wl_surface_attach(client->surface, client->buffer, 0, 0);
  wl_surface_damage(client->surface, 0, 0, kSize_px, kSize_px);
  wl_surface_commit(client->surface);
  // Configures can come again, for instance on a change of focus; the line is printed for the
  // first one only.
  if (!client->mapped) Say("mapped");
  client->mapped = true;
}
void OnToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
void OnToplevelClose(void*, xdg_toplevel*) {}

// The descriptor belongs to the receiver and would leak if left open. The keymap is not needed, as
// OnKey prints raw key codes.
void OnKeymap(void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) { close(fd); }
void OnEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) { Say("focus"); }
void OnLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) { Say("unfocus"); }
// The last argument, the key's state, is not looked at, so a press and its release print one line
// each.
void OnKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t) {
  std::printf("key %u\n", key);
  std::fflush(stdout);
}
void OnModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t) {}
void OnRepeat(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

// The entries follow the protocol's event order. Repeat info exists from version 4 on, so a seat
// bound at version 2 does not send it.
const wl_keyboard_listener kKeyboardListener{&OnKeymap, &OnEnter, &OnLeave, &OnKey,
                                             &OnModifiers, &OnRepeat};

// A keyboard is asked for once the seat has one (the tests' own comes and goes).
void OnCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
  auto* client = static_cast<Client*>(data);
  // Capabilities may be announced again; a second keyboard object would print each key twice.
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !client->keyboard) {
    client->keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(client->keyboard, &kKeyboardListener, client);
  }
}
void OnSeatName(void*, wl_seat*, const char*) {}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return 1;
  Client client;
  // libwayland keeps the pointer to a listener, not a copy, so these tables must live until the
  // dispatch loop ends.
  const wl_registry_listener registry_listener{&OnGlobal, &OnGlobalRemove};
  wl_registry_add_listener(wl_display_get_registry(display), &registry_listener, &client);
  // Waits until the globals have been announced; before that the fields checked next are still
  // null.
  wl_display_roundtrip(display);
  if (!client.compositor || !client.shm || !client.wm_base || !client.seat) return 1;
  const xdg_wm_base_listener base_listener{&OnPing};
  xdg_wm_base_add_listener(client.wm_base, &base_listener, &client);
  const wl_seat_listener seat_listener{&OnCapabilities, &OnSeatName};
  wl_seat_add_listener(client.seat, &seat_listener, &client);

  const int bytes = kSize_px * kSize_px * 4;
  // Memory shared with the compositor by its descriptor. ftruncate fills it with zeros, so the
  // window is black without any drawing.
  const int fd = memfd_create("key_listener", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, bytes) != 0) return 1;
  wl_shm_pool* pool = wl_shm_create_pool(client.shm, fd, bytes);
  client.buffer = wl_shm_pool_create_buffer(pool, 0, kSize_px, kSize_px, kSize_px * 4,
                                            WL_SHM_FORMAT_XRGB8888);
  client.surface = wl_compositor_create_surface(client.compositor);
  xdg_surface* surface = xdg_wm_base_get_xdg_surface(client.wm_base, client.surface);
  const xdg_surface_listener surface_listener{&OnSurfaceConfigure};
  xdg_surface_add_listener(surface, &surface_listener, &client);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(surface);
  // The two null entries are for events of later versions, which an xdg_wm_base bound at version 1
  // does not send.
  const xdg_toplevel_listener toplevel_listener{&OnToplevelConfigure, &OnToplevelClose, nullptr,
                                                nullptr};
  xdg_toplevel_add_listener(toplevel, &toplevel_listener, &client);
  xdg_toplevel_set_title(toplevel, "key listener");
  // This first commit has no buffer on purpose: it asks for the configure that OnSurfaceConfigure
  // answers. Without it the window would never be shown.
  wl_surface_commit(client.surface);
  // Each call sends what is queued, waits for events and runs their handlers; it turns negative
  // when the connection is lost.
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
