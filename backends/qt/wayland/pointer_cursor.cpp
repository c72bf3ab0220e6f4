#include "backends/qt/wayland/pointer_cursor.h"

#include <wayland-client.h>
#include <wayland-cursor.h>

#include "backends/qt/wayland/wayland_globals.h"

namespace vortamis {
namespace {

constexpr int kCursorSize_px = 24;

}  // namespace

PointerCursor::~PointerCursor() {
  if (surface_) wl_surface_destroy(surface_);
  if (theme_) wl_cursor_theme_destroy(theme_);
}

void PointerCursor::Entered(wl_pointer* pointer, std::uint32_t serial) {
  pointer_ = pointer;
  serial_ = serial;
  shown_.reset();
}

void PointerCursor::Show(bool shown) {
  if (!pointer_ || shown_ == shown) return;
  shown_ = shown;
  if (!shown) {
    wl_pointer_set_cursor(pointer_, serial_, nullptr, 0, 0);
    return;
  }
  // The desktop's cursor theme, or the library's own cursors where there is none.
  if (!theme_) theme_ = wl_cursor_theme_load(nullptr, kCursorSize_px, globals_.shm);
  wl_cursor* cursor = theme_ ? wl_cursor_theme_get_cursor(theme_, "left_ptr") : nullptr;
  if (!cursor || cursor->image_count == 0) return;
  wl_cursor_image* image = cursor->images[0];
  if (!surface_) surface_ = wl_compositor_create_surface(globals_.compositor);
  wl_surface_attach(surface_, wl_cursor_image_get_buffer(image), 0, 0);
  wl_surface_damage(surface_, 0, 0, static_cast<std::int32_t>(image->width),
                    static_cast<std::int32_t>(image->height));
  wl_surface_commit(surface_);
  wl_pointer_set_cursor(pointer_, serial_, surface_, static_cast<std::int32_t>(image->hotspot_x),
                        static_cast<std::int32_t>(image->hotspot_y));
}

}  // namespace vortamis
