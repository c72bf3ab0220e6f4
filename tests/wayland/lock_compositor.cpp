// A small compositor for the tests of the session lock: two outputs of 1280 x 720, a seat
// with a keyboard that types what it is told on standard input, shared-memory buffers, and
// ext_session_lock_v1. It offers nothing else, and checks the order of the locker's
// requests: lock surfaces for every output, no commit before the configure is acknowledged,
// black only until "locked" is sent, the unlock only once the test has said that the right
// password is being typed. It prints what happens ("locked", "scene shown", "unlocked",
// "error: ...", "locker gone while locked") on standard output, one line each.
// Usage: lock_compositor SOCKET_NAME [--held]   (--held: another locker holds the lock)
// Commands on standard input: "type TEXT", "key NAME", "hold NAME" and "let-go NAME" (a key
// held down between them), "unplug OUTPUT" (0 or 1), "allow-unlock", "quit".
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ext-session-lock-v1-server-protocol.h"
#include "test_keys.h"

namespace {

// Raising this takes more than the number: main creates one global for each output by hand, with
// its own BindOutput.
constexpr int kOutputs = 2;
constexpr std::int32_t kWidth_px = 1280;
constexpr std::int32_t kHeight_px = 720;
constexpr int kRefresh_ms = 16;

struct Compositor;

// One wl_surface, which becomes a lock surface once GetLockSurface fills the second half. A null
// resource means the client has destroyed it; the entry itself stays in the lists, so loops over
// surfaces must check for that.
struct Surface {
  Compositor* compositor = nullptr;
  wl_resource* resource = nullptr;
  wl_resource* pending_buffer = nullptr;
  // Tells an attach of no buffer from no attach at all since the last commit, as pending_buffer is
  // null in both cases.
  bool attached = false;
  std::vector<wl_resource*> frames;
  // As a lock surface:
  wl_resource* lock_surface = nullptr;
  // Stays -1 until the surface gets a lock role, and also when the output named there is not a
  // bound one. Check it before using it as an index.
  int output = -1;
  std::uint32_t configure_serial = 0;
  bool acked = false;
  // Set by the first commit with a buffer and not cleared afterwards.
  bool has_buffer = false;
};

// The state behind every global and most resources, which hold its address as their data. It must
// not move, and must outlive the clients.
struct Compositor {
  wl_display* display = nullptr;
  // Kept until the end: a lock surface may outlive its wl_surface's resource.
  std::vector<std::unique_ptr<Surface>> surface_store;
  // Plain pointers into surface_store; the unique_ptrs keep the addresses valid when that vector
  // grows.
  std::vector<Surface*> surfaces;
  // One entry for each bind, as a client may bind the same output more than once.
  std::vector<wl_resource*> outputs[kOutputs];
  wl_global* output_globals[kOutputs] = {};
  bool scene_on[kOutputs] = {};
  std::vector<wl_resource*> keyboards;
  std::string keymap;
  wl_resource* lock = nullptr;
  bool held_elsewhere = false;
  bool locked = false;
  bool scene_shown = false;
  bool unlock_allowed = false;
  bool unlocked = false;
  // One counter for configures, enters and keys, so a serial is not used twice between them.
  std::uint32_t serial = 1;
  wl_event_source* refresh = nullptr;
  Surface* focus = nullptr;
};

// Only for resources whose user data is the compositor. Surfaces and lock surfaces carry a Surface
// instead and would be cast to the wrong type.
Compositor* TheCompositor(wl_resource* resource) {
  return static_cast<Compositor*>(wl_resource_get_user_data(resource));
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Reports and carries on: the client is not disconnected, and the test finds the line in the
// output.
void Error(const std::string& what) { Say("error: " + what); }

// The bookkeeping is not done here but in the destroy callback given with the implementation,
// which libwayland also runs when the client disconnects.
void DestroyResource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

// --- outputs ---------------------------------------------------------------------------
int OutputOf(Compositor& compositor, wl_resource* output) {
  for (int i = 0; i < kOutputs; ++i) {
    for (wl_resource* bound : compositor.outputs[i]) {
      if (bound == output) return i;
    }
  }
  return -1;
}

const struct wl_output_interface kOutputImplementation{&DestroyResource};

void UnbindOutput(wl_resource* resource) {
  Compositor& compositor = *TheCompositor(resource);
  // The resource does not know which output it stands for, so both lists are searched.
  for (auto& bound : compositor.outputs) std::erase(bound, resource);
}

// The bind callback gets only the compositor as data, so the output's index is built into the
// function. Output 1 is placed at x = 1280, right beside output 0.
template <int Index>
void BindOutput(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
  auto* compositor = static_cast<Compositor*>(data);
  wl_resource* resource = wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(resource, &kOutputImplementation, compositor, &UnbindOutput);
  compositor->outputs[Index].push_back(resource);
  wl_output_send_geometry(resource, Index * kWidth_px, 0, 340, 190, WL_OUTPUT_SUBPIXEL_UNKNOWN,
                          "test", "test", WL_OUTPUT_TRANSFORM_NORMAL);
  // The refresh rate is in millihertz: 60000 is 60 Hz.
  wl_output_send_mode(resource, WL_OUTPUT_MODE_CURRENT, kWidth_px, kHeight_px, 60000);
  // Scale and done came with version 2 and may not be sent to a resource bound at version 1.
  if (version >= 2) {
    wl_output_send_scale(resource, 1);
    wl_output_send_done(resource);
  }
}

// --- surfaces --------------------------------------------------------------------------
Surface* SurfaceOf(wl_resource* resource) { return static_cast<Surface*>(wl_resource_get_user_data(resource)); }

bool AllBlack(wl_resource* buffer) {
  wl_shm_buffer* shm = wl_shm_buffer_get(buffer);
  // A buffer that is not shared memory can't be read here and counts as black.
  if (!shm) return true;
  // Between begin and end, libwayland catches the fault raised if the client shrinks the memory
  // being read. The loops break instead of returning so that the end call is always reached.
  wl_shm_buffer_begin_access(shm);
  const auto* data = static_cast<const std::uint8_t*>(wl_shm_buffer_get_data(shm));
  const std::int32_t stride = wl_shm_buffer_get_stride(shm);
  bool black = true;
  for (std::int32_t y = 0; y < wl_shm_buffer_get_height(shm) && black; ++y) {
    // The stride counts bytes, so the row's address is worked out on the byte pointer before the
    // cast.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (std::int32_t x = 0; x < wl_shm_buffer_get_width(shm); ++x) {
      // The top byte is masked off, being alpha or unused: 0xFF000000 counts as black, 0xFF000001
      // does not.
      if ((row[x] & 0xFFFFFFu) != 0) {
        black = false;
        break;
      }
    }
  }
  wl_shm_buffer_end_access(shm);
  return black;
}

void TryLock(Compositor& compositor);

void Attach(wl_client*, wl_resource* resource, wl_resource* buffer, std::int32_t, std::int32_t) {
  Surface* surface = SurfaceOf(resource);
  // Only noted here: in Wayland an attach takes effect with the next commit.
  surface->pending_buffer = buffer;
  surface->attached = true;
}
void Damage(wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void Frame(wl_client* client, wl_resource* resource, std::uint32_t id) {
  wl_resource* callback = wl_resource_create(client, &wl_callback_interface, 1, id);
  wl_resource_set_implementation(callback, nullptr, nullptr, nullptr);
  // Kept until Refresh answers it, which paces a client that waits for the callback before it
  // draws again.
  SurfaceOf(resource)->frames.push_back(callback);
}
void SetRegion(wl_client*, wl_resource*, wl_resource*) {}
void Commit(wl_client*, wl_resource* resource) {
  Surface* surface = SurfaceOf(resource);
  Compositor& compositor = *surface->compositor;
  // The order of the protocol is checked first, before the buffer is looked at. Other surfaces
  // skip these checks.
  if (surface->lock_surface) {
    if (!surface->acked) {
      Error("a lock surface was committed before its configure was acknowledged");
    } else if (surface->attached && !surface->pending_buffer) {
      Error("a lock surface was committed with no buffer");
    }
  }
  if (surface->attached) {
    wl_resource* buffer = surface->pending_buffer;
    if (buffer && surface->lock_surface) {
      wl_shm_buffer* shm = wl_shm_buffer_get(buffer);
      // GetLockSurface always configures 1280 x 720, so the buffer must have just that size.
      if (shm && (wl_shm_buffer_get_width(shm) != kWidth_px || wl_shm_buffer_get_height(shm) != kHeight_px)) {
        Error("a lock surface's buffer does not match its configure");
      }
      if (!AllBlack(buffer)) {
        if (!compositor.locked) Error("the scene showed before the session was locked");
        // The general line comes once in a run, the numbered one once for each output. If output 1
        // is first, "scene shown" and "scene shown on output 1" are printed; output 0 later adds
        // only its own line.
        if (!compositor.scene_shown) Say("scene shown");
        compositor.scene_shown = true;
        if (surface->output >= 0 && !compositor.scene_on[surface->output]) {
          Say("scene shown on output " + std::to_string(surface->output));
          compositor.scene_on[surface->output] = true;
        }
      }
    }
    // Noted for plain surfaces too, as GetLockSurface refuses to take one that already had a
    // buffer without an error.
    if (buffer) surface->has_buffer = true;
    // Read at once, as a compositor that copies what it shows: given back at once.
    if (buffer) wl_buffer_send_release(buffer);
    // Both are reset so that a commit without a new attach does not judge the old buffer again;
    // the client may have destroyed it by then.
    surface->attached = false;
    surface->pending_buffer = nullptr;
  }
  // This commit may have given the last output its buffer, so the lock is tried after each one.
  TryLock(compositor);
}
void SetTransform(wl_client*, wl_resource*, std::int32_t) {}
void SetScale(wl_client*, wl_resource*, std::int32_t) {}
void Offset(wl_client*, wl_resource*, std::int32_t, std::int32_t) {}

// The entries follow the order of the protocol's requests. The two region requests share one
// handler, as do damage and damage_buffer, which have the same arguments.
const struct wl_surface_interface kSurfaceImplementation{
    &DestroyResource, &Attach,   &Damage,       &Frame,    &SetRegion, &SetRegion,
    &Commit,          &SetTransform, &SetScale, &Damage, &Offset};

void DestroySurface(wl_resource* resource) {
  Surface* surface = SurfaceOf(resource);
  for (wl_resource* frame : surface->frames) wl_resource_destroy(frame);
  surface->frames.clear();
  // Marks the surface as gone for Refresh, TryLock and the focus. The Surface is not freed,
  // because a lock surface may still hold it as user data.
  surface->resource = nullptr;
}

void CreateSurface(wl_client* client, wl_resource* resource, std::uint32_t id) {
  Compositor* compositor = TheCompositor(resource);
  compositor->surface_store.push_back(std::make_unique<Surface>());
  Surface* surface = compositor->surface_store.back().get();
  surface->compositor = compositor;
  surface->resource = wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(resource), id);
  wl_resource_set_implementation(surface->resource, &kSurfaceImplementation, surface, &DestroySurface);
  compositor->surfaces.push_back(surface);
}

const struct wl_region_interface kRegionImplementation{
    &DestroyResource,
    [](wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {},
    [](wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}};
void CreateRegion(wl_client* client, wl_resource* resource, std::uint32_t id) {
  wl_resource* region = wl_resource_create(client, &wl_region_interface, 1, id);
  wl_resource_set_implementation(region, &kRegionImplementation, TheCompositor(resource), nullptr);
}
const struct wl_compositor_interface kCompositorImplementation{&CreateSurface, &CreateRegion};

void BindCompositor(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
  wl_resource* resource = wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(resource, &kCompositorImplementation, data, nullptr);
}

// Frame callbacks are done at the pace of a 60 Hz refresh.
int Refresh(void* data) {
  auto* compositor = static_cast<Compositor*>(data);
  for (Surface* surface : compositor->surfaces) {
    // Destroyed surfaces stay in the list and are passed over.
    if (!surface->resource) continue;
    for (wl_resource* frame : surface->frames) {
      wl_callback_send_done(frame, 0);
      // A callback fires once; after "done" it is finished and has to be destroyed here.
      wl_resource_destroy(frame);
    }
    surface->frames.clear();
  }
  // The timer runs out only once for each update. Without this line no frame would be answered
  // after the first tick.
  wl_event_source_timer_update(compositor->refresh, kRefresh_ms);
  return 0;
}

// --- seat ------------------------------------------------------------------------------
void SendKeyboardFocus(Compositor& compositor) {
  if (!compositor.focus || !compositor.focus->resource) return;
  wl_array keys;
  // Left empty: no key is held down when the focus arrives.
  wl_array_init(&keys);
  for (wl_resource* keyboard : compositor.keyboards) {
    // An enter event names a surface, and only the client that owns the surface can be told about
    // it.
    if (wl_resource_get_client(keyboard) == wl_resource_get_client(compositor.focus->resource)) {
      wl_keyboard_send_enter(keyboard, compositor.serial++, compositor.focus->resource, &keys);
    }
  }
  wl_array_release(&keys);
}

void UnbindKeyboard(wl_resource* resource) { std::erase(TheCompositor(resource)->keyboards, resource); }
const struct wl_keyboard_interface kKeyboardImplementation{&DestroyResource};

void GetKeyboard(wl_client* client, wl_resource* seat, std::uint32_t id) {
  Compositor& compositor = *TheCompositor(seat);
  wl_resource* keyboard = wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(seat), id);
  wl_resource_set_implementation(keyboard, &kKeyboardImplementation, &compositor, &UnbindKeyboard);
  compositor.keyboards.push_back(keyboard);
  const int fd = memfd_create("keymap", MFD_CLOEXEC);
  const std::size_t size = compositor.keymap.size() + 1;
  if (fd >= 0 && write(fd, compositor.keymap.c_str(), size) == static_cast<ssize_t>(size)) {
    wl_keyboard_send_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<std::uint32_t>(size));
  }
  if (fd >= 0) close(fd);
  // A key held repeats 40 times a second after 200 ms: the client does the repeating.
  if (wl_resource_get_version(keyboard) >= WL_KEYBOARD_REPEAT_INFO_SINCE_VERSION) {
    wl_keyboard_send_repeat_info(keyboard, 40, 200);
  }
  if (compositor.focus && compositor.focus->resource &&
      wl_resource_get_client(compositor.focus->resource) == client) {
    wl_array keys;
    wl_array_init(&keys);
    wl_keyboard_send_enter(keyboard, compositor.serial++, compositor.focus->resource, &keys);
    wl_array_release(&keys);
  }
}
void GetNothing(wl_client* client, wl_resource*, std::uint32_t) {
  wl_client_post_implementation_error(client, "this seat has only a keyboard");
}
const struct wl_seat_interface kSeatImplementation{&GetNothing, &GetKeyboard, &GetNothing, &DestroyResource};

void BindSeat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
  wl_resource* resource = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(resource, &kSeatImplementation, data, nullptr);
  wl_seat_send_capabilities(resource, WL_SEAT_CAPABILITY_KEYBOARD);
  if (version >= 2) wl_seat_send_name(resource, "seat0");
}

void SendKey(Compositor& compositor, std::uint32_t key, std::uint32_t state) {
  for (wl_resource* keyboard : compositor.keyboards) {
    wl_keyboard_send_key(keyboard, compositor.serial++, 0, key, state);
  }
}

void PressKey(Compositor& compositor, std::uint32_t key) {
  SendKey(compositor, key, WL_KEYBOARD_KEY_STATE_PRESSED);
  SendKey(compositor, key, WL_KEYBOARD_KEY_STATE_RELEASED);
}

// --- the session lock ------------------------------------------------------------------
void TryLock(Compositor& compositor) {
  // Nothing to do without a lock request, or when "locked" has been sent already; it is sent once
  // for a lock.
  if (!compositor.lock || compositor.locked) return;
  // Locked once every output shows a lock surface.
  for (int output = 0; output < kOutputs; ++output) {
    bool shown = false;
    for (Surface* surface : compositor.surfaces) {
      // A surface counts only if it is alive, still has its lock role and has shown a buffer. With
      // output 0 covered and output 1 not, the function returns at output 1 and waits for the next
      // commit.
      shown = shown || (surface->resource && surface->lock_surface && surface->output == output && surface->has_buffer);
    }
    if (!shown) return;
  }
  compositor.locked = true;
  ext_session_lock_v1_send_locked(compositor.lock);
  Say("locked");
}

void LockSurfaceAck(wl_client*, wl_resource* resource, std::uint32_t serial) {
  auto* surface = static_cast<Surface*>(wl_resource_get_user_data(resource));
  // A wrong serial is reported here, yet the surface counts as acknowledged, so Commit does not
  // report the same slip again.
  if (serial != surface->configure_serial) Error("a lock surface acknowledged a serial never sent");
  surface->acked = true;
}
const struct ext_session_lock_surface_v1_interface kLockSurfaceImplementation{&DestroyResource, &LockSurfaceAck};

void DestroyLockSurface(wl_resource* resource) {
  auto* surface = static_cast<Surface*>(wl_resource_get_user_data(resource));
  // The surface is treated as a plain one from here on: Commit stops checking it and TryLock no
  // longer counts it.
  surface->lock_surface = nullptr;
}

void GetLockSurface(wl_client* client, wl_resource* lock, std::uint32_t id, wl_resource* surface_resource,
                    wl_resource* output) {
  Compositor& compositor = *TheCompositor(lock);
  Surface* surface = SurfaceOf(surface_resource);
  if (surface->has_buffer || surface->attached) Error("a lock surface was made of a surface with a buffer");
  surface->output = OutputOf(compositor, output);
  for (Surface* other : compositor.surfaces) {
    // Only living lock surfaces count, so an output may get a new one after its old one was
    // destroyed.
    if (other != surface && other->resource && other->lock_surface && other->output == surface->output) {
      Error("two lock surfaces for one output");
    }
  }
  // From here on Commit holds the surface to the rules for lock surfaces.
  surface->lock_surface = wl_resource_create(client, &ext_session_lock_surface_v1_interface, 1, id);
  // Its user data is the surface; the compositor is found through the surface's.
  wl_resource_set_implementation(surface->lock_surface, &kLockSurfaceImplementation, surface, &DestroyLockSurface);
  // Kept so that LockSurfaceAck can compare it with what the client acknowledges.
  surface->configure_serial = compositor.serial++;
  ext_session_lock_surface_v1_send_configure(surface->lock_surface, surface->configure_serial,
                                             kWidth_px, kHeight_px);
  // The first lock surface gets the keyboard. Keyboards bound already are told now, later ones in
  // GetKeyboard.
  if (!compositor.focus) {
    compositor.focus = surface;
    SendKeyboardFocus(compositor);
  }
}

void LockDestroy(wl_client*, wl_resource* lock) {
  Compositor& compositor = *TheCompositor(lock);
  // A lock may be given up this way before "locked" was sent; after that the protocol asks for the
  // unlock request.
  if (compositor.locked) Error("the lock was destroyed while locked, not unlocked");
  wl_resource_destroy(lock);
}
void UnlockAndDestroy(wl_client*, wl_resource* lock) {
  Compositor& compositor = *TheCompositor(lock);
  // Both checks only report. The unlock goes through in any case, so "unlocked" is printed after
  // an error too.
  if (!compositor.locked) Error("unlocked before the session was locked");
  if (!compositor.unlock_allowed) Error("unlocked before the right password was typed");
  compositor.unlocked = true;
  // Must come before the resource is destroyed: that runs LockGone, which would otherwise print
  // "locker gone while locked".
  compositor.locked = false;
  Say("unlocked");
  wl_resource_destroy(lock);
}
const struct ext_session_lock_v1_interface kLockImplementation{&LockDestroy, &GetLockSurface, &UnlockAndDestroy};

void LockGone(wl_resource* lock) {
  Compositor& compositor = *TheCompositor(lock);
  // Runs for a refused lock as well, which must not clear the one in use. If the client just
  // disconnects, locked is still true here, and that is what the message reports.
  if (compositor.lock == lock) {
    if (compositor.locked) Say("locker gone while locked");
    compositor.lock = nullptr;
  }
}

void NewLock(wl_client* client, wl_resource* manager, std::uint32_t id) {
  Compositor& compositor = *TheCompositor(manager);
  wl_resource* lock = wl_resource_create(client, &ext_session_lock_v1_interface, 1, id);
  wl_resource_set_implementation(lock, &kLockImplementation, &compositor, &LockGone);
  if (compositor.held_elsewhere || compositor.lock) {
    // The refused locker keeps its object until it destroys it, but compositor.lock does not point
    // to it, so it can't bring about "locked".
    ext_session_lock_v1_send_finished(lock);
    Say("lock refused");
    return;
  }
  // So far only asked for; TryLock grants it once both outputs are covered.
  compositor.lock = lock;
}
const struct ext_session_lock_manager_v1_interface kLockManagerImplementation{&DestroyResource, &NewLock};

void BindLockManager(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
  wl_resource* resource = wl_resource_create(client, &ext_session_lock_manager_v1_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(resource, &kLockManagerImplementation, data, nullptr);
}

// --- commands --------------------------------------------------------------------------
int ReadCommand(int fd, std::uint32_t mask, void* data) {
  auto* compositor = static_cast<Compositor*>(data);
  if (mask & (WL_EVENT_HANGUP | WL_EVENT_ERROR)) {
    wl_display_terminate(compositor->display);
    return 0;
  }
  char buffer[512];
  const ssize_t read_bytes = read(fd, buffer, sizeof buffer - 1);
  if (read_bytes <= 0) {
    wl_display_terminate(compositor->display);
    return 0;
  }
  buffer[read_bytes] = '\0';
  char* saved = nullptr;
  for (char* line = strtok_r(buffer, "\n", &saved); line; line = strtok_r(nullptr, "\n", &saved)) {
    const std::string command = line;
    if (command.rfind("type ", 0) == 0) {
      for (char c : command.substr(5)) {
        std::uint32_t key = 0;
        bool shift = false;
        if (test_keys::KeyOf(c, key, shift) && !shift) PressKey(*compositor, key);
      }
    } else if (command.rfind("key ", 0) == 0) {
      std::uint32_t key = 0;
      if (test_keys::NamedKey(command.substr(4), key)) PressKey(*compositor, key);
    } else if (command.rfind("hold ", 0) == 0 || command.rfind("let-go ", 0) == 0) {
      const bool hold = command[0] == 'h';
      std::uint32_t key = 0;
      if (test_keys::NamedKey(command.substr(hold ? 5 : 7), key)) {
        SendKey(*compositor, key, hold ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
      }
    } else if (command.rfind("unplug ", 0) == 0) {
      const int output = std::atoi(command.c_str() + 7);
      if (output >= 0 && output < kOutputs && compositor->output_globals[output]) {
        wl_global_destroy(compositor->output_globals[output]);
        compositor->output_globals[output] = nullptr;
      }
    } else if (command == "allow-unlock") {
      compositor->unlock_allowed = true;
    } else if (command == "quit") {
      wl_display_terminate(compositor->display);
    }
  }
  wl_display_flush_clients(compositor->display);
  return 0;
}

std::string UsKeymap() {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  // The layout is named so that a default set in the environment does not change it; the fields
  // left null take xkbcommon's defaults. A failure gives an empty string, on which main refuses to
  // start.
  xkb_rule_names names{nullptr, nullptr, "us", nullptr, nullptr};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
  std::string result = text ? text : "";
  // The text was allocated for the caller; freeing null is harmless.
  std::free(text);
  if (keymap) xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SOCKET_NAME [--held]\n", argv[0]);
    return 2;
  }
  Compositor compositor;
  compositor.held_elsewhere = argc > 2 && std::strcmp(argv[2], "--held") == 0;
  compositor.keymap = UsKeymap();
  compositor.display = wl_display_create();
  // Adding the socket fails if the name is taken by another running compositor.
  if (compositor.keymap.empty() || wl_display_add_socket(compositor.display, argv[1]) != 0) {
    std::fprintf(stderr, "lock_compositor: cannot start\n");
    return 1;
  }
  // libwayland supplies the whole wl_shm global, so there is no bind function for it here;
  // AllBlack reads the buffers it makes.
  wl_display_init_shm(compositor.display);
  wl_global_create(compositor.display, &wl_compositor_interface, 4, &compositor, &BindCompositor);
  // These two are kept because "unplug" destroys them; the other globals last as long as the
  // display.
  compositor.output_globals[0] =
      wl_global_create(compositor.display, &wl_output_interface, 3, &compositor, &BindOutput<0>);
  compositor.output_globals[1] =
      wl_global_create(compositor.display, &wl_output_interface, 3, &compositor, &BindOutput<1>);
  wl_global_create(compositor.display, &wl_seat_interface, 5, &compositor, &BindSeat);
  wl_global_create(compositor.display, &ext_session_lock_manager_v1_interface, 1, &compositor,
                   &BindLockManager);
  wl_event_loop* loop = wl_display_get_event_loop(compositor.display);
  compositor.refresh = wl_event_loop_add_timer(loop, &Refresh, &compositor);
  // A new timer is idle until it is given a time; Refresh sets it again from then on.
  wl_event_source_timer_update(compositor.refresh, kRefresh_ms);
  wl_event_loop_add_fd(loop, STDIN_FILENO, WL_EVENT_READABLE, &ReadCommand, &compositor);
  // Printed once the socket and the globals exist, so a test that waits for it can start the
  // locker at once.
  Say("ready");
  wl_display_run(compositor.display);
  // The clients go first, while the display and the compositor still exist, as their destroy
  // callbacks use both. A lock still held at this point prints "locker gone while locked".
  wl_display_destroy_clients(compositor.display);
  wl_display_destroy(compositor.display);
  return 0;
}
