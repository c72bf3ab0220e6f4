#include "backends/qt/wayland/output_cover.h"

#include <wayland-client.h>

#include <algorithm>

#include "backends/qt/wayland/protocol_versions.h"
#include "ext-session-lock-v1-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace vortamis {
namespace {

constexpr std::uint32_t kAllEdges =
    ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;

}  // namespace

struct CoverListeners {
  static OutputCover& Of(void* data) { return *static_cast<OutputCover*>(data); }

  static void Geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t,
                       std::int32_t, std::int32_t, const char*, const char*, std::int32_t) {
    // wlroots says 0, 0 here for every output: xdg-output tells the real place.
    OutputCover& cover = Of(data);
    if (!cover.xdg_output_) cover.position_ = QPoint(x, y);
  }
  static void LogicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
    Of(data).position_ = QPoint(x, y);
  }
  static void LogicalSize(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
  static void XdgDone(void*, zxdg_output_v1*) {}
  static void XdgName(void*, zxdg_output_v1*, const char*) {}
  static void XdgDescription(void*, zxdg_output_v1*, const char*) {}
  static void Mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                   std::int32_t height, std::int32_t refresh_mhz) {
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    Of(data).refresh_mhz_ = refresh_mhz;
    Of(data).mode_size_ = QSize(width, height);
  }
  static void Done(void*, wl_output*) {}
  static void Scale(void* data, wl_output*, std::int32_t scale) {
    Of(data).scale_ = std::max(scale, 1);
  }
  static void Name(void*, wl_output*, const char*) {}
  static void Description(void*, wl_output*, const char*) {}

  static void Configure(void* data, zwlr_layer_surface_v1*, std::uint32_t serial,
                        std::uint32_t width, std::uint32_t height) {
    Of(data).Configure(serial, QSize(static_cast<int>(width), static_cast<int>(height)));
  }
  // The output went away, or the compositor will not show the surface any more.
  static void Closed(void* data, zwlr_layer_surface_v1*) {
    OutputCover& cover = Of(data);
    cover.DropSurface();
    cover.events_.closed(cover);
  }

  static void LockConfigure(void* data, ext_session_lock_surface_v1*, std::uint32_t serial,
                            std::uint32_t width, std::uint32_t height) {
    Configure(data, nullptr, serial, width, height);
  }

  static void WindowConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                              wl_array*) {
    Of(data).window_size_ = QSize(width, height);
  }
  // Asked to close: the saver ends by its own stop rules, not at the desktop's word.
  static void WindowClose(void*, xdg_toplevel*) {}
  static void WindowBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
  static void WindowCapabilities(void*, xdg_toplevel*, wl_array*) {}
  static void WindowSurfaceConfigure(void* data, xdg_surface*, std::uint32_t serial) {
    OutputCover& cover = Of(data);
    const QSize asked = cover.window_size_;
    cover.Configure(serial, asked.width() > 0 && asked.height() > 0 ? asked : cover.mode_size_);
  }
};

namespace {

constexpr wl_output_listener kOutputListener{&CoverListeners::Geometry, &CoverListeners::Mode,
                                             &CoverListeners::Done,     &CoverListeners::Scale,
                                             &CoverListeners::Name,
                                             &CoverListeners::Description};
constexpr zxdg_output_v1_listener kXdgOutputListener{
    &CoverListeners::LogicalPosition, &CoverListeners::LogicalSize, &CoverListeners::XdgDone,
    &CoverListeners::XdgName, &CoverListeners::XdgDescription};
constexpr zwlr_layer_surface_v1_listener kLayerSurfaceListener{&CoverListeners::Configure,
                                                               &CoverListeners::Closed};
constexpr ext_session_lock_surface_v1_listener kLockSurfaceListener{
    &CoverListeners::LockConfigure};
constexpr xdg_toplevel_listener kWindowListener{
    &CoverListeners::WindowConfigure, &CoverListeners::WindowClose,
    &CoverListeners::WindowBounds, &CoverListeners::WindowCapabilities};
constexpr xdg_surface_listener kWindowSurfaceListener{&CoverListeners::WindowSurfaceConfigure};

}  // namespace

OutputCover::OutputCover(const WaylandGlobals& globals, const WaylandGlobal& global,
                         const CoverEvents& events)
    : globals_(globals), events_(events), name_(global.name) {
  output_ = static_cast<wl_output*>(
      globals_.connection.Bind(global, wl_output_interface, wayland_versions::kOutput));
  wl_output_add_listener(output_, &kOutputListener, this);
  FollowPosition();
}

OutputCover::~OutputCover() {
  DropSurface();
  ReleaseOutput();
}

void OutputCover::FollowPosition() {
  if (!globals_.xdg_outputs || xdg_output_) return;
  xdg_output_ = zxdg_output_manager_v1_get_xdg_output(globals_.xdg_outputs, output_);
  zxdg_output_v1_add_listener(xdg_output_, &kXdgOutputListener, this);
}

void OutputCover::ReleaseOutput() {
  if (xdg_output_) zxdg_output_v1_destroy(xdg_output_);
  xdg_output_ = nullptr;
  if (wl_output_get_version(output_) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(output_);
  } else {
    wl_output_destroy(output_);
  }
  output_ = nullptr;
}

void OutputCover::MakeSurface(ScreenHold hold, ext_session_lock_v1* lock) {
  if (surface_) return;
  surface_ = wl_compositor_create_surface(globals_.compositor);
  if (hold == ScreenHold::kSessionLock) {
    if (!lock) return;
    // Configured at once; nothing is committed before the first configure is acknowledged.
    lock_surface_ = ext_session_lock_v1_get_lock_surface(lock, surface_, output_);
    ext_session_lock_surface_v1_add_listener(lock_surface_, &kLockSurfaceListener, this);
    return;
  }
  if (hold == ScreenHold::kFullscreenWindow) {
    window_surface_ = xdg_wm_base_get_xdg_surface(globals_.wm_base, surface_);
    xdg_surface_add_listener(window_surface_, &kWindowSurfaceListener, this);
    window_ = xdg_surface_get_toplevel(window_surface_);
    xdg_toplevel_add_listener(window_, &kWindowListener, this);
    xdg_toplevel_set_title(window_, "vortamis");
    xdg_toplevel_set_fullscreen(window_, output_);
    wl_surface_commit(surface_);
    return;
  }
  layer_ = zwlr_layer_shell_v1_get_layer_surface(globals_.layer_shell, surface_, output_,
                                                 ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "vortamis");
  zwlr_layer_surface_v1_add_listener(layer_, &kLayerSurfaceListener, this);
  zwlr_layer_surface_v1_set_anchor(layer_, kAllEdges);
  // Over panels too: no other surface's exclusive zone moves it.
  zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
  zwlr_layer_surface_v1_set_keyboard_interactivity(
      layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  wl_surface_commit(surface_);
}

void OutputCover::DropSurface() {
  if (layer_) zwlr_layer_surface_v1_destroy(layer_);
  if (lock_surface_) ext_session_lock_surface_v1_destroy(lock_surface_);
  if (window_) xdg_toplevel_destroy(window_);
  if (window_surface_) xdg_surface_destroy(window_surface_);
  if (surface_) wl_surface_destroy(surface_);
  layer_ = nullptr;
  lock_surface_ = nullptr;
  window_ = nullptr;
  window_surface_ = nullptr;
  surface_ = nullptr;
  size_ = QSize();
  buffer_scale_ = 1;
  black_.reset();
}

void OutputCover::Configure(std::uint32_t serial, QSize size) {
  if (layer_) zwlr_layer_surface_v1_ack_configure(layer_, serial);
  if (lock_surface_) ext_session_lock_surface_v1_ack_configure(lock_surface_, serial);
  if (window_surface_) xdg_surface_ack_configure(window_surface_, serial);
  const QSize pixels = size * scale_;
  // A new scale may come with as many pixels as before (1280 x 720 at scale 1, then
  // 640 x 360 at scale 2): the surface must still be told it.
  // Nothing changed: the acknowledgement goes with the next picture. A commit now would
  // have sway arrange its layers again and configure us again, without end, while another
  // client's layer surface keeps committing.
  if (pixels == size_ && scale_ == buffer_scale_ && !pixels.isEmpty()) return;
  size_ = pixels;
  if (globals_.surface_scales) wl_surface_set_buffer_scale(surface_, scale_);
  buffer_scale_ = scale_;
  black_.reset();
  events_.resized(*this);
}

void OutputCover::ShowBlack() {
  if (!Shown()) return;
  // Never drawn into: its memory stays the kernel's zero pages.
  if (!black_) black_ = std::make_unique<ShmBuffer>(*globals_.shm, size_);
  wl_surface_attach(surface_, black_->Buffer(), 0, 0);
  Damage(QRect(QPoint(0, 0), size_));
  wl_surface_commit(surface_);
}

void OutputCover::Damage(const QRect& rect) const {
  if (globals_.damage_in_buffer) {
    wl_surface_damage_buffer(surface_, rect.x(), rect.y(), rect.width(), rect.height());
    return;
  }
  // In surface units: the buffer pixels' rectangle widened to whole units.
  const int left = rect.left() / scale_;
  const int top = rect.top() / scale_;
  wl_surface_damage(surface_, left, top, (rect.right() + scale_) / scale_ - left,
                    (rect.bottom() + scale_) / scale_ - top);
}

}  // namespace vortamis
