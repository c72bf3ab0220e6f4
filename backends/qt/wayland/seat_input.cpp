#include "backends/qt/wayland/seat_input.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <Qt>
#include <algorithm>

namespace vortamis {
namespace {

// Evdev key codes are the keymap's less 8.
constexpr std::uint32_t kXkbKeycodeOffset = 8;

// wl_fixed_t has 8 fraction bits, so 384 becomes 1.5.
QPointF PointOf(wl_fixed_t x, wl_fixed_t y) { return {wl_fixed_to_double(x), wl_fixed_to_double(y)}; }

// The keys that move or end the text of the password prompt's field.
int QtKeyOf(xkb_keysym_t symbol) {
  switch (symbol) {
    case XKB_KEY_Return: return Qt::Key_Return;
    case XKB_KEY_KP_Enter: return Qt::Key_Enter;
    case XKB_KEY_Escape: return Qt::Key_Escape;
    case XKB_KEY_BackSpace: return Qt::Key_Backspace;
    case XKB_KEY_Delete: return Qt::Key_Delete;
    case XKB_KEY_Tab: return Qt::Key_Tab;
    case XKB_KEY_Left: return Qt::Key_Left;
    case XKB_KEY_Right: return Qt::Key_Right;
    case XKB_KEY_Home: return Qt::Key_Home;
    case XKB_KEY_End: return Qt::Key_End;
    // Letters and digits end here too; they are told by the character that goes with the code.
    default: return Qt::Key_unknown;
  }
}

}  // namespace

struct SeatListeners {
  static SeatInput& Of(void* data) { return *static_cast<SeatInput*>(data); }

  static void Capabilities(void* data, wl_seat*, std::uint32_t capabilities) {
    Of(data).SetCapabilities(capabilities);
  }
  // Ignored events still get an empty function, because libwayland aborts the process on an event
  // whose listener entry is null.
  static void Name(void*, wl_seat*, const char*) {}

  static void Enter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface,
                    wl_fixed_t x, wl_fixed_t y) {
    SeatInput& input = Of(data);
    // Motion and button events name no surface, so the one entered is kept for them.
    input.pointer_surface_ = surface;
    if (input.events_.pointer_entered) input.events_.pointer_entered(pointer, serial, surface, PointOf(x, y));
  }
  static void Leave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    SeatInput& input = Of(data);
    input.pointer_surface_ = nullptr;
    if (input.events_.pointer_left) input.events_.pointer_left();
  }
  static void Motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    SeatInput& input = Of(data);
    if (input.pointer_surface_ && input.events_.pointer_moved) {
      input.events_.pointer_moved(input.pointer_surface_, PointOf(x, y));
    }
  }
  // Which button it was is not passed on; presses and releases both are.
  static void Button(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t state) {
    SeatInput& input = Of(data);
    if (input.pointer_surface_ && input.events_.button) {
      input.events_.button(state == WL_POINTER_BUTTON_STATE_PRESSED);
    }
  }
  static void Axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
  static void Frame(void*, wl_pointer*) {}
  static void AxisSource(void*, wl_pointer*, std::uint32_t) {}
  static void AxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
  static void AxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
  static void AxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

  static void Keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                     std::uint32_t size) {
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
      Of(data).TakeKeymap(fd, size);
    }
    close(fd);
  }
  static void KeyboardEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
  // Keys held when the focus moves (onto another of our surfaces too) are no presses.
  static void KeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
    Of(data).repeat_.stop();
  }
  static void Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
                  std::uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
      Of(data).KeyPressed(key);
    } else {
      Of(data).KeyReleased(key);
    }
  }
  static void Modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                        std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    SeatInput& input = Of(data);
    if (input.state_) xkb_state_update_mask(input.state_, depressed, latched, locked, 0, 0, group);
  }
  static void RepeatInfo(void* data, wl_keyboard*, std::int32_t rate_hz, std::int32_t delay_ms) {
    SeatInput& input = Of(data);
    input.repeat_rate_hz_ = std::max(rate_hz, 0);
    input.repeat_delay_ms_ = std::max(delay_ms, 0);
    if (input.repeat_rate_hz_ == 0) input.repeat_.stop();
  }
};

namespace {

constexpr wl_seat_listener kSeatListener{&SeatListeners::Capabilities, &SeatListeners::Name};
constexpr wl_pointer_listener kPointerListener{
    &SeatListeners::Enter,      &SeatListeners::Leave,    &SeatListeners::Motion,
    &SeatListeners::Button,     &SeatListeners::Axis,     &SeatListeners::Frame,
    &SeatListeners::AxisSource, &SeatListeners::AxisStop, &SeatListeners::AxisDiscrete,
    &SeatListeners::AxisValue120};
constexpr wl_keyboard_listener kKeyboardListener{
    &SeatListeners::Keymap, &SeatListeners::KeyboardEnter, &SeatListeners::KeyboardLeave,
    &SeatListeners::Key,    &SeatListeners::Modifiers,     &SeatListeners::RepeatInfo};

}  // namespace

SeatInput::SeatInput(wl_seat* seat, SeatEvents events)
    : seat_(seat), events_(std::move(events)), xkb_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  wl_seat_add_listener(seat_, &kSeatListener, this);
  repeat_.setSingleShot(false);
  QObject::connect(&repeat_, &QTimer::timeout, [this] { Repeat(); });
}

SeatInput::~SeatInput() {
  SetCapabilities(0);
  ReleaseKeymap();
  if (xkb_) xkb_context_unref(xkb_);
  // Released, not only destroyed, where the version allows: the compositor frees its side.
  if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION) {
    wl_seat_release(seat_);
  } else {
    wl_seat_destroy(seat_);
  }
}

void SeatInput::SetCapabilities(std::uint32_t capabilities) {
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (pointer && !pointer_) {
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &kPointerListener, this);
  } else if (!pointer && pointer_) {
    if (wl_pointer_get_version(pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION) {
      wl_pointer_release(pointer_);
    } else {
      wl_pointer_destroy(pointer_);
    }
    pointer_ = nullptr;
    pointer_surface_ = nullptr;
    if (events_.pointer_left) events_.pointer_left();
  }
  if (keyboard && !keyboard_) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
  } else if (!keyboard && keyboard_) {
    repeat_.stop();
    if (wl_keyboard_get_version(keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
      wl_keyboard_release(keyboard_);
    } else {
      wl_keyboard_destroy(keyboard_);
    }
    keyboard_ = nullptr;
  }
}

void SeatInput::TakeKeymap(std::int32_t fd, std::uint32_t size) {
  if (!xkb_ || size == 0) return;
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (text == MAP_FAILED) return;
  // The size counts the closing NUL, which is not part of the text: of 100 bytes, 99 are parsed.
  xkb_keymap* keymap = xkb_keymap_new_from_buffer(xkb_, static_cast<const char*>(text), size - 1,
                                                  XKB_KEYMAP_FORMAT_TEXT_V1,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  // A keymap that does not compile leaves the former one in use.
  if (!keymap) return;
  ReleaseKeymap();
  keymap_ = keymap;
  // The new state starts with no modifiers held, until the next Modifiers event.
  state_ = xkb_state_new(keymap_);
}

void SeatInput::ReleaseKeymap() {
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  // Cleared so that a second release does nothing and KeyPressed sees that there is no keymap.
  state_ = nullptr;
  keymap_ = nullptr;
}

void SeatInput::KeyPressed(std::uint32_t key) {
  if (!state_ || !events_.key_pressed) return;
  const xkb_keycode_t code = key + kXkbKeycodeOffset;
  repeat_.stop();
  if (repeat_rate_hz_ > 0 && xkb_keymap_key_repeats(keymap_, code)) {
    repeating_key_ = key;
    repeat_.start(repeat_delay_ms_);
  }
  events_.key_pressed(QtKeyOf(xkb_state_key_get_one_sym(state_, code)),
                      xkb_state_key_get_utf32(state_, code));
}

void SeatInput::KeyReleased(std::uint32_t key) {
  if (key == repeating_key_) repeat_.stop();
}

void SeatInput::Repeat() {
  // From the second press on, at the compositor's rate.
  repeat_.setInterval(std::max(1000 / std::max(repeat_rate_hz_, 1), 1));
  const xkb_keycode_t code = repeating_key_ + kXkbKeycodeOffset;
  if (!state_ || !events_.key_pressed) return;
  events_.key_pressed(QtKeyOf(xkb_state_key_get_one_sym(state_, code)),
                      xkb_state_key_get_utf32(state_, code));
}

}  // namespace vortamis
