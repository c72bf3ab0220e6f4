// A virtual keyboard and pointer for the tests: types, presses, moves and clicks on the
// compositor's seat as a person would. Steps run in order, e.g.
//   virtual_input move 640 360 wait 200 nudge 3 0 type abc key enter click
// "keyboard" only plugs the keyboard in, as a device that is there and not typed on; "say
// WORD" prints the word once the steps before it are done.
// Positions of "move" are in the whole desktop, of the size given by "extent W H" (2560 x
// 720 unless said).
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "test_keys.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

// Turns the argument list into Wayland requests, one step after another, and stops at the first
// step that fails. The registry callback fills this struct during the first roundtrip in main, and
// a member stays null if the compositor does not offer that global. Devices reads it when a step
// first needs a keyboard or a pointer, creates that device and keeps it for the later steps. Its
// input methods end in a roundtrip, so the compositor has handled one step before the next is
// sent.
struct Globals {
  wl_seat* seat = nullptr;
  zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
  zwlr_virtual_pointer_manager_v1* pointers = nullptr;
};

// Binds version 1 of the globals the steps need. With several seats the first one announced is
// kept.
void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, "wl_seat") == 0 && !globals->seat) {
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, "zwp_virtual_keyboard_manager_v1") == 0) {
    globals->keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
  } else if (std::strcmp(interface, "zwlr_virtual_pointer_manager_v1") == 0) {
    globals->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

// Milliseconds from a steady clock, cut to the 32 bits a Wayland timestamp has. The value wraps
// after about 49.7 days, so only differences between timestamps mean anything.
std::uint32_t Now_ms() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class Devices {
 public:
  Devices(wl_display* display, Globals& globals) : display_(display), globals_(globals) {}

  bool Press(std::uint32_t key, bool shift) {
    if (!Keyboard()) return false;
    if (shift) Modifiers(1, KEY_LEFTSHIFT, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(keyboard_, Now_ms(), key, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(keyboard_, Now_ms(), key, WL_KEYBOARD_KEY_STATE_RELEASED);
    if (shift) Modifiers(0, KEY_LEFTSHIFT, WL_KEYBOARD_KEY_STATE_RELEASED);
    return Settle();
  }
  bool PlugKeyboard() { return Keyboard(); }
  bool MoveTo(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
    if (!Pointer()) return false;
    zwlr_virtual_pointer_v1_motion_absolute(pointer_, Now_ms(), x, y, width, height);
    zwlr_virtual_pointer_v1_frame(pointer_);
    return Settle();
  }
  bool Nudge(double dx, double dy) {
    if (!Pointer()) return false;
    zwlr_virtual_pointer_v1_motion(pointer_, Now_ms(), wl_fixed_from_double(dx),
                                   wl_fixed_from_double(dy));
    zwlr_virtual_pointer_v1_frame(pointer_);
    return Settle();
  }
  bool Click() {
    if (!Pointer()) return false;
    zwlr_virtual_pointer_v1_button(pointer_, Now_ms(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(pointer_);
    zwlr_virtual_pointer_v1_button(pointer_, Now_ms(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer_);
    return Settle();
  }

 private:
  // A new device is announced to the clients first: they take its keymap before its keys.
  bool Settle() { return wl_display_roundtrip(display_) >= 0; }
  // The modifier state travels in its own request beside the key event. Bit 0 of the mask is Shift
  // in an XKB keymap, hence 1 while it is held and 0 after.
  void Modifiers(std::uint32_t depressed, std::uint32_t key, std::uint32_t state) {
    zwp_virtual_keyboard_v1_key(keyboard_, Now_ms(), key, state);
    zwp_virtual_keyboard_v1_modifiers(keyboard_, depressed, 0, 0, 0);
  }
  // Creates the keyboard on first use; later calls return at once. It needs both the manager and a
  // seat, else the step fails.
  bool Keyboard() {
    if (keyboard_) return true;
    if (!globals_.keyboards || !globals_.seat) return false;
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // The key table in test_keys.h follows the rows of a US keyboard, so the keymap must be "us"
    // for KEY_Q to type q.
    xkb_rule_names names{nullptr, nullptr, "us", nullptr, nullptr};
    xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    if (!keymap) return false;
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    // The terminating zero counts too: the same size is written to the file and announced with the
    // keymap.
    const std::size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    if (!written) return false;
    keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals_.keyboards, globals_.seat);
    // The protocol demands a keymap before the first key event.
    zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<std::uint32_t>(size));
    // libwayland duplicated the descriptor when it queued the request, so this copy is no longer
    // needed.
    close(fd);
    Settle();
    // The clients ask for the new keyboard and get its keymap: on a busy machine that takes
    // a while, and a key sent before is lost.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    return Settle();
  }
  bool Pointer() {
    if (pointer_) return true;
    if (!globals_.pointers) return false;
    // The seat is only a suggestion in this protocol and may be null, so it is not checked as it
    // is for the keyboard.
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals_.pointers, globals_.seat);
    Settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return Settle();
  }

  wl_display* display_;
  // Held by reference, so the struct must outlive this object; main declares it first.
  Globals& globals_;
  zwp_virtual_keyboard_v1* keyboard_ = nullptr;
  zwlr_virtual_pointer_v1* pointer_ = nullptr;
};

int Fail(const char* what) {
  std::fprintf(stderr, "virtual_input: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return Fail("no compositor");
  Globals globals;
  const wl_registry_listener listener{&OnGlobal, &OnGlobalRemove};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &globals);
  wl_display_roundtrip(display);
  Devices devices(display, globals);
  std::uint32_t width = 2560;
  std::uint32_t height = 720;
  for (int i = 1; i < argc; ++i) {
    const std::string step = argv[i];
    const auto number = [&](int ahead) { return std::strtod(argv[i + ahead], nullptr); };
    bool done = false;
    if (step == "type" && i + 1 < argc) {
      done = true;
      for (const char* c = argv[++i]; *c != '\0' && done; ++c) {
        std::uint32_t key = 0;
        bool shift = false;
        done = test_keys::KeyOf(*c, key, shift) && devices.Press(key, shift);
      }
    } else if (step == "key" && i + 1 < argc) {
      std::uint32_t key = 0;
      done = test_keys::NamedKey(argv[++i], key) && devices.Press(key, false);
    } else if (step == "extent" && i + 2 < argc) {
      width = static_cast<std::uint32_t>(number(1));
      height = static_cast<std::uint32_t>(number(2));
      i += 2;
      done = true;
    } else if (step == "move" && i + 2 < argc) {
      done = devices.MoveTo(static_cast<std::uint32_t>(number(1)),
                            static_cast<std::uint32_t>(number(2)), width, height);
      i += 2;
    } else if (step == "nudge" && i + 2 < argc) {
      done = devices.Nudge(number(1), number(2));
      i += 2;
    } else if (step == "say" && i + 1 < argc) {
      std::printf("%s\n", argv[++i]);
      done = std::fflush(stdout) == 0;
    } else if (step == "keyboard") {
      done = devices.PlugKeyboard();
    } else if (step == "click") {
      done = devices.Click();
    } else if (step == "wait" && i + 1 < argc) {
      std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(number(1))));
      ++i;
      done = true;
    }
    if (!done) return Fail(("cannot do step: " + step).c_str());
  }
  // The devices go with the connection: their last events reach the clients first.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  wl_display_disconnect(display);
  return 0;
}
