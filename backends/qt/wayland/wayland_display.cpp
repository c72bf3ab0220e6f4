#include "backends/qt/wayland/wayland_display.h"

#include <wayland-client.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cstdio>

#include "backends/qt/picture/picture_fit.h"
#include "backends/qt/wayland/protocol_versions.h"
#include "ext-session-lock-v1-client-protocol.h"
#include "platform/error.h"
#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace vortamis {
namespace {

constexpr std::uint32_t kAllEdges =
    ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;

QRect RectOf(const RECT& rect) {
  return QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

}  // namespace

struct DisplayListeners {
  using Cover = WaylandDisplay::Cover;
  static Cover& Of(void* data) { return *static_cast<Cover*>(data); }

  static void Geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t,
                       std::int32_t, std::int32_t, const char*, const char*, std::int32_t) {
    // wlroots says 0, 0 here for every output: xdg-output tells the real place.
    Cover& cover = Of(data);
    if (!cover.xdg_output) cover.position = QPoint(x, y);
  }
  static void LogicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
    Of(data).position = QPoint(x, y);
  }
  static void LogicalSize(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
  static void XdgDone(void*, zxdg_output_v1*) {}
  static void XdgName(void*, zxdg_output_v1*, const char*) {}
  static void XdgDescription(void*, zxdg_output_v1*, const char*) {}
  static void Mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                   std::int32_t height, std::int32_t refresh_mhz) {
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    Of(data).refresh_mhz = refresh_mhz;
    Of(data).mode_size = QSize(width, height);
  }
  static void Done(void*, wl_output*) {}
  // Taken at the next configure (the compositor sends one when the scale changes).
  static void Scale(void* data, wl_output*, std::int32_t scale) { Of(data).scale = std::max(scale, 1); }
  static void Name(void*, wl_output*, const char*) {}
  static void Description(void*, wl_output*, const char*) {}

  static void Configure(void* data, zwlr_layer_surface_v1*, std::uint32_t serial,
                        std::uint32_t width, std::uint32_t height) {
    Cover& cover = Of(data);
    cover.display->Configure(cover, serial,
                             QSize(static_cast<int>(width), static_cast<int>(height)));
  }
  // The output went away, or the compositor will not show the surface any more.
  static void Closed(void* data, zwlr_layer_surface_v1*) {
    Cover& cover = Of(data);
    cover.display->DropSurface(cover);
    cover.display->FollowPictureCover();
  }

  static void LockConfigure(void* data, ext_session_lock_surface_v1*, std::uint32_t serial,
                            std::uint32_t width, std::uint32_t height) {
    Configure(data, nullptr, serial, width, height);
  }

  static void WindowConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                              wl_array*) {
    Of(data).window_size = QSize(width, height);
  }
  // Asked to close: the saver ends by its own stop rules, not at the desktop's word.
  static void WindowClose(void*, xdg_toplevel*) {}
  static void WindowBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
  static void WindowCapabilities(void*, xdg_toplevel*, wl_array*) {}
  static void WindowSurfaceConfigure(void* data, xdg_surface*, std::uint32_t serial) {
    Cover& cover = Of(data);
    const QSize asked = cover.window_size;
    const QSize size = asked.width() > 0 && asked.height() > 0 ? asked : cover.mode_size;
    cover.display->Configure(cover, serial, size);
  }

  static void FrameDone(void* data, wl_callback* callback, std::uint32_t) {
    auto* display = static_cast<WaylandDisplay*>(data);
    wl_callback_destroy(callback);
    if (display->frame_ == callback) display->frame_ = nullptr;
    // A change that found every buffer still shown goes now, not at the next present.
    Cover* cover = display->picture_cover_;
    if (cover && cover->redraw_due && cover->shows_picture) display->ShowWindowParts(*cover, {});
  }
};

namespace {

constexpr wl_output_listener kOutputListener{&DisplayListeners::Geometry, &DisplayListeners::Mode,
                                             &DisplayListeners::Done,     &DisplayListeners::Scale,
                                             &DisplayListeners::Name,     &DisplayListeners::Description};
constexpr zxdg_output_v1_listener kXdgOutputListener{
    &DisplayListeners::LogicalPosition, &DisplayListeners::LogicalSize, &DisplayListeners::XdgDone,
    &DisplayListeners::XdgName, &DisplayListeners::XdgDescription};
constexpr zwlr_layer_surface_v1_listener kLayerSurfaceListener{&DisplayListeners::Configure,
                                                               &DisplayListeners::Closed};
constexpr ext_session_lock_surface_v1_listener kLockSurfaceListener{
    &DisplayListeners::LockConfigure};
constexpr xdg_toplevel_listener kWindowListener{
    &DisplayListeners::WindowConfigure, &DisplayListeners::WindowClose,
    &DisplayListeners::WindowBounds, &DisplayListeners::WindowCapabilities};
constexpr xdg_surface_listener kWindowSurfaceListener{&DisplayListeners::WindowSurfaceConfigure};
constexpr wl_callback_listener kFrameListener{&DisplayListeners::FrameDone};

}  // namespace

WaylandDisplay::WaylandDisplay(WaylandConnection& connection, ScreenHold hold,
                               FormWindows& windows, std::function<bool()> cursor_hidden)
    : connection_(connection),
      hold_(hold),
      windows_(windows),
      cursor_hidden_(std::move(cursor_hidden)),
      globals_(connection),
      cursor_(globals_),
      notifier_(wl_display_get_fd(connection.Display()), QSocketNotifier::Read) {
  windows_.TakePointerFromDisplay();
  for (const WaylandGlobal& global : connection_.Globals()) AddGlobal(global);
  connection_.SetGlobalListener([this](const WaylandGlobal& global) { AddGlobal(global); },
                                [this](std::uint32_t name) { RemoveGlobal(name); });
  const bool held =
      hold_ == ScreenHold::kLayerShell ? globals_.layer_shell != nullptr
      : hold_ == ScreenHold::kLayerShellHoldingInput
          ? globals_.layer_shell != nullptr && globals_.inhibit_manager != nullptr
      : hold_ == ScreenHold::kSessionLock ? globals_.lock_manager != nullptr
                                          : globals_.wm_base != nullptr;
  if (!globals_.compositor || !globals_.shm || !held) {
    throw PlatformError(dderr::kNoDirectDrawSupport, "The compositor cannot hold the screen");
  }
  // The outputs' positions and modes.
  Roundtrip();
  QObject::connect(&notifier_, &QSocketNotifier::activated, [this] {
    compositor_spoke_ = true;
    DispatchUntil(std::chrono::steady_clock::now());
  });
}

WaylandDisplay::~WaylandDisplay() {
  connection_.SetGlobalListener(nullptr, nullptr);
  if (frame_) wl_callback_destroy(frame_);
  for (auto& cover : covers_) {
    DropSurface(*cover);
    ReleaseOutput(*cover);
  }
  seats_.clear();
  if (inhibitor_) zwlr_input_inhibitor_v1_destroy(inhibitor_);
  wl_display_flush(connection_.Display());
}

void WaylandDisplay::AddGlobal(const WaylandGlobal& global) {
  const std::string& name = global.interface;
  if (globals_.Take(global)) {
    // Bound after the outputs: their places are asked for now.
    if (name == "zxdg_output_manager_v1") {
      for (auto& cover : covers_) FollowPosition(*cover);
    }
  } else if (name == "wl_output") {
    AddOutput(global);
  } else if (name == "wl_seat") {
    auto* seat = static_cast<wl_seat*>(
        connection_.Bind(global, wl_seat_interface, wayland_versions::kSeat));
    SeatEvents events;
    events.pointer_entered = [this](wl_pointer* pointer, std::uint32_t serial,
                                    wl_surface* surface, QPointF position) {
      cursor_.Entered(pointer, serial);
      FollowCursor();
      PointerAt(surface, position);
    };
    events.pointer_moved = [this](wl_surface* surface, QPointF position) {
      PointerAt(surface, position);
    };
    events.pointer_left = [this] {
      cursor_.Left();
      pointer_cover_ = nullptr;
    };
    events.button = [this](bool pressed) { Button(pressed); };
    events.key_pressed = [this](int qt_key, char32_t character) {
      const QString text = character != 0 ? QString::fromUcs4(&character, 1) : QString();
      PostToForm(new QKeyEvent(QEvent::KeyPress, qt_key, Qt::NoModifier, text));
    };
    seats_.push_back(std::make_unique<SeatInput>(seat, std::move(events)));
  }
}

void WaylandDisplay::AddOutput(const WaylandGlobal& global) {
  auto cover = std::make_unique<Cover>();
  cover->display = this;
  cover->name = global.name;
  cover->output = static_cast<wl_output*>(
      connection_.Bind(global, wl_output_interface, wayland_versions::kOutput));
  wl_output_add_listener(cover->output, &kOutputListener, cover.get());
  FollowPosition(*cover);
  covers_.push_back(std::move(cover));
  // An output plugged in while the saver runs is covered at once.
  if (mode_set_) MakeSurface(*covers_.back());
}

void WaylandDisplay::FollowPosition(Cover& cover) {
  if (!globals_.xdg_outputs || cover.xdg_output) return;
  cover.xdg_output = zxdg_output_manager_v1_get_xdg_output(globals_.xdg_outputs, cover.output);
  zxdg_output_v1_add_listener(cover.xdg_output, &kXdgOutputListener, &cover);
}

void WaylandDisplay::ReleaseOutput(Cover& cover) {
  if (cover.xdg_output) zxdg_output_v1_destroy(cover.xdg_output);
  cover.xdg_output = nullptr;
  if (wl_output_get_version(cover.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(cover.output);
  } else {
    wl_output_destroy(cover.output);
  }
  cover.output = nullptr;
}

void WaylandDisplay::RemoveGlobal(std::uint32_t name) {
  const auto found = std::find_if(covers_.begin(), covers_.end(),
                                  [name](const auto& cover) { return cover->name == name; });
  if (found == covers_.end()) return;
  DropSurface(**found);
  ReleaseOutput(**found);
  covers_.erase(found);
  FollowPictureCover();
}

void WaylandDisplay::SetExclusiveWindow(WindowHandle window) {
  FormWidget* widget = nullptr;
  if (window != 0) {
    widget = windows_.Find(window);
    if (!widget) throw PlatformError(dderr::kInvalidParams, "Not a window of this program");
  }
  if (exclusive_ && exclusive_ != widget) RestoreMode();
  if (exclusive_ != widget) prompt_.reset();
  exclusive_ = widget;
  if (exclusive_ && !prompt_) {
    prompt_ = std::make_unique<PromptOverlay>(*exclusive_, [this] { FollowPrompt(); });
  }
}

void WaylandDisplay::SetMode(std::int32_t width, std::int32_t height, std::int32_t bpp) {
  if (!exclusive_) throw PlatformError(dderr::kNoExclusiveMode, "Display not held");
  if (bpp != 16 || width <= 0 || height <= 0) {
    throw PlatformError(dderr::kUnsupportedMode, "Unsupported display mode");
  }
  picture_ = QImage(width, height, QImage::Format_RGB32);
  picture_.fill(Qt::black);
  mode_set_ = true;
  if (hold_ == ScreenHold::kSessionLock) {
    Lock();
    return;
  }
  if (hold_ == ScreenHold::kLayerShellHoldingInput) HoldInput();
  for (auto& cover : covers_) MakeSurface(*cover);
  // Every cover is configured and shown before the first text is drawn.
  Roundtrip();
  Roundtrip();
  ThrowIfLost();
}

void WaylandDisplay::Lock() {
  session_lock_.Ask(globals_.lock_manager, [this] { FollowPictureCover(); });
  // The compositor locks once every output has a lock surface with a buffer: black ones
  // until then, the scene only after.
  for (auto& cover : covers_) MakeSurface(*cover);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!session_lock_.Locked() && !session_lock_.Finished() && !lost_ &&
         std::chrono::steady_clock::now() < give_up) {
    DispatchUntil(give_up);
  }
  ThrowIfLost();
  if (session_lock_.Locked()) return;
  for (auto& cover : covers_) DropSurface(*cover);
  session_lock_.Release();  // never granted: only destroyed
  Roundtrip();
  Refuse(session_lock_.Finished() ? "another program holds the session lock"
                                  : "the compositor did not lock the session");
}

void WaylandDisplay::HoldInput() {
  inhibitor_ = zwlr_input_inhibit_manager_v1_get_inhibitor(globals_.inhibit_manager);
  Roundtrip();
  // wlroots ends the connection of a second client that asks while another one holds it.
  if (lost_) {
    inhibitor_ = nullptr;
    Refuse("another program holds the session lock");
  }
}

void WaylandDisplay::Refuse(const char* why) {
  std::fprintf(stderr, "vortamis: %s\n", why);
  refused_ = true;
  mode_set_ = false;
  throw PlatformError(dderr::kNoExclusiveMode, "The screen could not be held");
}

void WaylandDisplay::Unlock() {
  if (!session_lock_.Object()) return;
  // Ended without the password, the session stays locked and the surfaces with it.
  if (!session_lock_.Release()) return;
  // The compositor must have seen the unlock before the surfaces go, and before the exit.
  Roundtrip();
}

void WaylandDisplay::RestoreMode() {
  if (!mode_set_) return;
  mode_set_ = false;
  Unlock();
  if (session_lock_.Object()) return;  // still locked: the surfaces stay until the process ends
  for (auto& cover : covers_) DropSurface(*cover);
  picture_cover_ = nullptr;
  if (frame_) wl_callback_destroy(frame_);
  frame_ = nullptr;
  // The input goes back only once our surfaces are gone.
  if (inhibitor_) zwlr_input_inhibitor_v1_destroy(inhibitor_);
  inhibitor_ = nullptr;
  Roundtrip();
}

void WaylandDisplay::MakeSurface(Cover& cover) {
  if (cover.surface) return;
  cover.surface = wl_compositor_create_surface(globals_.compositor);
  if (hold_ == ScreenHold::kSessionLock) {
    ext_session_lock_v1* lock = session_lock_.Object();
    if (!lock) return;
    // Configured at once; nothing is committed before the first configure is acknowledged.
    cover.lock_surface = ext_session_lock_v1_get_lock_surface(lock, cover.surface, cover.output);
    ext_session_lock_surface_v1_add_listener(cover.lock_surface, &kLockSurfaceListener, &cover);
    return;
  }
  if (hold_ == ScreenHold::kFullscreenWindow) {
    cover.window_surface = xdg_wm_base_get_xdg_surface(globals_.wm_base, cover.surface);
    xdg_surface_add_listener(cover.window_surface, &kWindowSurfaceListener, &cover);
    cover.window = xdg_surface_get_toplevel(cover.window_surface);
    xdg_toplevel_add_listener(cover.window, &kWindowListener, &cover);
    xdg_toplevel_set_title(cover.window, "vortamis");
    xdg_toplevel_set_fullscreen(cover.window, cover.output);
    wl_surface_commit(cover.surface);
    return;
  }
  cover.layer = zwlr_layer_shell_v1_get_layer_surface(globals_.layer_shell, cover.surface, cover.output,
                                                      ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
                                                      "vortamis");
  zwlr_layer_surface_v1_add_listener(cover.layer, &kLayerSurfaceListener, &cover);
  zwlr_layer_surface_v1_set_anchor(cover.layer, kAllEdges);
  // Over panels too: no other surface's exclusive zone moves it.
  zwlr_layer_surface_v1_set_exclusive_zone(cover.layer, -1);
  zwlr_layer_surface_v1_set_keyboard_interactivity(
      cover.layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  wl_surface_commit(cover.surface);
}

void WaylandDisplay::DropSurface(Cover& cover) {
  if (&cover == picture_cover_) picture_cover_ = nullptr;
  if (&cover == pointer_cover_) pointer_cover_ = nullptr;
  if (cover.layer) zwlr_layer_surface_v1_destroy(cover.layer);
  if (cover.lock_surface) ext_session_lock_surface_v1_destroy(cover.lock_surface);
  if (cover.window) xdg_toplevel_destroy(cover.window);
  if (cover.window_surface) xdg_surface_destroy(cover.window_surface);
  cover.window = nullptr;
  cover.window_surface = nullptr;
  if (cover.surface) wl_surface_destroy(cover.surface);
  cover.layer = nullptr;
  cover.lock_surface = nullptr;
  cover.surface = nullptr;
  cover.size = QSize();
  cover.buffer_scale = 1;
  cover.shows_picture = false;
  cover.black.reset();
  cover.scene.clear();
}

void WaylandDisplay::Configure(Cover& cover, std::uint32_t serial, QSize size) {
  if (cover.layer) zwlr_layer_surface_v1_ack_configure(cover.layer, serial);
  if (cover.lock_surface) ext_session_lock_surface_v1_ack_configure(cover.lock_surface, serial);
  if (cover.window_surface) xdg_surface_ack_configure(cover.window_surface, serial);
  const QSize pixels = size * cover.scale;
  // A new scale may come with as many pixels as before (1280 x 720 at scale 1, then
  // 640 x 360 at scale 2): the surface must still be told it.
  // Nothing changed: the acknowledgement goes with the next picture. A commit now would
  // have sway arrange its layers again and configure us again, without end, while another
  // client's layer surface keeps committing.
  if (pixels == cover.size && cover.scale == cover.buffer_scale && !pixels.isEmpty()) return;
  cover.size = pixels;
  if (globals_.surface_scales) wl_surface_set_buffer_scale(cover.surface, cover.scale);
  cover.buffer_scale = cover.scale;
  cover.black.reset();
  cover.scene.clear();
  cover.shows_picture = false;
  FollowPictureCover();
  if (&cover != picture_cover_) ShowBlack(cover);
}

WaylandDisplay::Cover* WaylandDisplay::ChoosePictureCover() {
  Cover* first = nullptr;
  for (auto& cover : covers_) {
    if (!cover->surface || cover->size.isEmpty()) continue;
    if (cover->position == QPoint(0, 0)) return cover.get();
    if (!first) first = cover.get();
  }
  return first;
}

void WaylandDisplay::FollowPictureCover() {
  if (!mode_set_) return;
  Cover* chosen = SceneAllowed() ? ChoosePictureCover() : nullptr;
  if (chosen == picture_cover_ && (!chosen || chosen->shows_picture)) return;
  if (picture_cover_ && picture_cover_ != chosen) ShowBlack(*picture_cover_);
  picture_cover_ = chosen;
  if (chosen) ShowPicture(*chosen, {picture_.rect()});
  PostPointerMove();
}

void WaylandDisplay::RequestFrame(wl_surface* surface) {
  if (frame_) return;
  frame_ = wl_surface_frame(surface);
  wl_callback_add_listener(frame_, &kFrameListener, this);
}

void WaylandDisplay::Present(const PixelBuffer& frame, std::span<const RECT> changed) {
  if (picture_.size() != QSize(frame.width, frame.height)) return;
  if (converter_.Format() != frame.format) converter_ = Rgb32Converter(frame.format);
  std::vector<QRect> parts;
  parts.reserve(changed.size());
  for (const RECT& rect : changed) {
    converter_.Copy(frame, picture_, rect);
    parts.push_back(RectOf(rect));
  }
  if (!mode_set_) return;
  if (picture_cover_ && picture_cover_->shows_picture) ShowPicture(*picture_cover_, parts);
  Flush();
  ThrowIfLost();
}

WaylandDisplay::Cover* WaylandDisplay::CoverOf(wl_surface* surface) {
  for (auto& cover : covers_) {
    if (cover->surface == surface && surface) return cover.get();
  }
  return nullptr;
}

void WaylandDisplay::PostToForm(QEvent* event) {
  if (!exclusive_ || !mode_set_) {
    delete event;
    return;
  }
  input_posted_ = true;
  // Keys go where the form's focus is: the password prompt's field while it is open.
  QWidget* target = exclusive_;
  if (event->type() == QEvent::KeyPress) {
    if (QWidget* focus = exclusive_->focusWidget(); focus && focus->isVisible()) target = focus;
  }
  QCoreApplication::postEvent(target, event);
}

RECT WaylandDisplay::DrawText(const PixelBuffer& target, std::int32_t x, std::int32_t y,
                            const std::string& text, std::int32_t color) {
  return text_.DrawText(target, x, y, text, color);
}

}  // namespace vortamis
