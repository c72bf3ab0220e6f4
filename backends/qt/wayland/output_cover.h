#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>

#include "backends/qt/wayland/shm_buffer.h"
#include "backends/qt/wayland/wayland_connection.h"
#include "backends/qt/wayland/wayland_globals.h"

struct ext_session_lock_surface_v1;
struct ext_session_lock_v1;
struct wl_output;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_surface_v1;
struct zxdg_output_v1;

namespace vortamis {

// How our surfaces hold the screen.
enum class ScreenHold {
  kLayerShell,   // overlay layer surfaces, anchored to all edges, the keyboard to themselves
  // The same, and no other program gets input while they are up (wlroots' input
  // inhibitor): a protected run where there is no session lock.
  kLayerShellHoldingInput,
  kSessionLock,  // the compositor's session lock: unlocked only once the password was right
  // A full-screen window on every output, where nothing holds more: guards nothing, so
  // only for a run without a password.
  kFullscreenWindow,
};

class OutputCover;

// What a cover tells the display: its surface got a new size or scale (in buffer pixels),
// or the compositor will not show it any more.
struct CoverEvents {
  std::function<void(OutputCover&)> resized;
  std::function<void(OutputCover&)> closed;
};

// One output, what the compositor tells of it, and the surface that covers it in the role
// the hold asks for: a layer surface, a lock surface or a full-screen toplevel.
class OutputCover {
 public:
  // Binds the output `global`; `events` outlives the cover.
  OutputCover(const WaylandGlobals& globals, const WaylandGlobal& global,
              const CoverEvents& events);
  ~OutputCover();
  OutputCover(const OutputCover&) = delete;
  OutputCover& operator=(const OutputCover&) = delete;

  std::uint32_t Name() const { return name_; }
  // Asks for the output's place in the desktop, once xdg-output is bound.
  void FollowPosition();
  // `lock` is the session lock's for kSessionLock (no surface role without it).
  void MakeSurface(ScreenHold hold, ext_session_lock_v1* lock);
  void DropSurface();
  // Black, all of it, from a buffer never drawn into.
  void ShowBlack();
  // The scene shows on it now: the black buffer is not needed.
  void ForgetBlack() { black_.reset(); }
  // Marks `rect` of the surface (in buffer pixels) as changed for its next commit.
  void Damage(const QRect& rect) const;

  wl_surface* Surface() const { return surface_; }
  // Configured: a surface with a size the compositor gave.
  bool Shown() const { return surface_ && !size_.isEmpty(); }
  QSize Size() const { return size_; }  // in buffer pixels
  std::int32_t Scale() const { return scale_; }
  QPoint Position() const { return position_; }
  std::int32_t RefreshMhz() const { return refresh_mhz_; }

 private:
  friend struct CoverListeners;
  void Configure(std::uint32_t serial, QSize size);
  void ReleaseOutput();

  const WaylandGlobals& globals_;
  const CoverEvents& events_;
  std::uint32_t name_;
  // The output as the compositor tells it: its place in the desktop, its current mode,
  // its scale (taken at the next configure; one comes when it changes).
  wl_output* output_ = nullptr;
  zxdg_output_v1* xdg_output_ = nullptr;
  QPoint position_;
  std::int32_t refresh_mhz_ = 0;
  QSize mode_size_;
  std::int32_t scale_ = 1;
  // The surface and its role objects; one role is made, the others stay null.
  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  ext_session_lock_surface_v1* lock_surface_ = nullptr;
  xdg_surface* window_surface_ = nullptr;
  xdg_toplevel* window_ = nullptr;
  QSize window_size_;    // what the window's last configure asked for (0 x 0: our choice)
  std::int32_t buffer_scale_ = 1;  // the scale the surface was last told
  QSize size_;  // in buffer pixels, as configured; empty until then
  std::unique_ptr<ShmBuffer> black_;
};

}  // namespace vortamis
