#pragma once

#include <QPointF>
#include <QTimer>
#include <cstdint>
#include <functional>

struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace vortamis {

// What a seat's keyboard and pointer do over our surfaces, as the stop rules need it.
struct SeatEvents {
  // The pointer came onto a surface (with the serial its cursor is set with) or moved on it.
  std::function<void(wl_pointer*, std::uint32_t serial, wl_surface*, QPointF)> pointer_entered;
  std::function<void(wl_surface*, QPointF)> pointer_moved;
  // The pointer left our surfaces, or the seat has none any more.
  std::function<void()> pointer_left;
  std::function<void(bool pressed)> button;
  // A key was pressed: the toolkit's code for the keys a text field knows (else
  // Qt::Key_unknown), and the character it gives in the keyboard's map (else 0).
  std::function<void(int qt_key, char32_t character)> key_pressed;
};

// One wl_seat: its keyboard read through its keymap, with the repeat the compositor asks
// for, its pointer.
class SeatInput {
 public:
  SeatInput(wl_seat* seat, SeatEvents events);
  ~SeatInput();
  SeatInput(const SeatInput&) = delete;
  SeatInput& operator=(const SeatInput&) = delete;

 private:
  friend struct SeatListeners;
  void SetCapabilities(std::uint32_t capabilities);
  void TakeKeymap(std::int32_t fd, std::uint32_t size);
  void KeyPressed(std::uint32_t key);
  void KeyReleased(std::uint32_t key);
  void Repeat();
  void ReleaseKeymap();

  wl_seat* seat_;
  SeatEvents events_;
  wl_pointer* pointer_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  wl_surface* pointer_surface_ = nullptr;
  xkb_context* xkb_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  // The key held down that repeats, and the compositor's pace for it (rate 0: none).
  std::uint32_t repeating_key_ = 0;
  std::int32_t repeat_rate_hz_ = 25;
  std::int32_t repeat_delay_ms_ = 600;
  QTimer repeat_;
};

}  // namespace vortamis
