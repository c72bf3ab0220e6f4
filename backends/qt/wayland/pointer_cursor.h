#pragma once

#include <cstdint>
#include <optional>

struct wl_cursor_theme;
struct wl_pointer;
struct wl_surface;

namespace vortamis {

struct WaylandGlobals;

// The cursor over our surfaces: none, or the desktop's arrow, set on the pointer that
// entered last with the serial of its entry.
class PointerCursor {
 public:
  explicit PointerCursor(const WaylandGlobals& globals) : globals_(globals) {}
  ~PointerCursor();
  PointerCursor(const PointerCursor&) = delete;
  PointerCursor& operator=(const PointerCursor&) = delete;

  // The pointer came onto a surface of ours: its cursor is set anew at the next Show.
  void Entered(wl_pointer* pointer, std::uint32_t serial);
  void Left() { pointer_ = nullptr; }
  void Show(bool shown);

 private:
  const WaylandGlobals& globals_;
  wl_pointer* pointer_ = nullptr;
  std::uint32_t serial_ = 0;
  std::optional<bool> shown_;
  wl_cursor_theme* theme_ = nullptr;
  wl_surface* surface_ = nullptr;
};

}  // namespace vortamis
