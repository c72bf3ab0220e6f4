#pragma once

#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "backends/qt/picture/picture_scaler.h"
#include "backends/qt/picture/pixel_image.h"
#include "backends/qt/display/qt_text.h"
#include "backends/qt/display/refresh_pace.h"
#include "backends/qt/display/wake_timer.h"
#include "backends/qt/forms/form_widget.h"
#include "backends/qt/forms/form_windows.h"
#include "backends/qt/wayland/pointer_cursor.h"
#include "backends/qt/wayland/prompt_overlay.h"
#include "backends/qt/wayland/seat_input.h"
#include "backends/qt/wayland/session_lock.h"
#include "backends/qt/wayland/shm_buffer.h"
#include "backends/qt/wayland/wayland_connection.h"
#include "backends/qt/wayland/wayland_globals.h"
#include "platform/directx/software/display.h"

struct wl_callback;
struct wl_output;
struct wl_pointer;
struct wl_surface;
struct zwlr_layer_surface_v1;
struct ext_session_lock_surface_v1;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_output_v1;
struct zwlr_input_inhibitor_v1;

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

// The display as Wayland surfaces of our own, one over every output, held as `ScreenHold`
// says. The picture goes to one output, scaled nearest pixel by pixel with its aspect kept
// between black bars; the others are black. The scaling is ours, not the compositor's
// (wp_viewporter): the pixels are those of X then, and wlroots' software renderer leaves the
// last row of a stretched surface uncovered. The forms stay Qt's, on a platform that shows
// nothing: what the surfaces receive is handed to the exclusive form as the events its
// window would have had, and the widgets Qt puts over it (the password prompt) are drawn
// over the picture.
class WaylandDisplay : public SoftwareDisplay {
 public:
  // Raises when `connection` does not offer what `hold` needs; `cursor_hidden` tells
  // whether the pointer is to be hidden over the surfaces.
  WaylandDisplay(WaylandConnection& connection, ScreenHold hold, FormWindows& windows,
                 std::function<bool()> cursor_hidden);
  ~WaylandDisplay() override;
  WaylandDisplay(const WaylandDisplay&) = delete;
  WaylandDisplay& operator=(const WaylandDisplay&) = delete;

  void SetExclusiveWindow(WindowHandle window) override;
  void SetMode(std::int32_t width, std::int32_t height, std::int32_t bpp) override;
  void RestoreMode() override;
  PixelFormat Format() const override { return kRgb565; }
  void Present(const PixelBuffer& frame, std::span<const RECT> changed) override;
  void WaitForRefresh() override;
  void SleepWhileStill(std::chrono::milliseconds still_for) override;
  RECT DrawText(const PixelBuffer& target, std::int32_t x, std::int32_t y,
                const std::string& text, std::int32_t color) override;

  // The password was right: handing the display back unlocks the session.
  void AllowUnlock() { session_lock_.AllowUnlock(); }
  // Another program held the session (its lock, or the input) when ours was asked for.
  bool Refused() const { return refused_; }

 private:
  friend struct DisplayListeners;
  // A buffer of the picture's output and the picture's parts it does not show yet.
  struct SceneBuffer {
    std::unique_ptr<ShmBuffer> buffer;
    std::vector<QRect> lacking;
  };
  // One output, and the surface that covers it while the mode is set.
  struct Cover {
    WaylandDisplay* display = nullptr;
    std::uint32_t name = 0;
    wl_output* output = nullptr;
    zxdg_output_v1* xdg_output = nullptr;
    QPoint position;  // in the desktop, where the compositor tells
    std::int32_t refresh_mhz = 0;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    ext_session_lock_surface_v1* lock_surface = nullptr;
    xdg_surface* window_surface = nullptr;
    xdg_toplevel* window = nullptr;
    QSize mode_size;      // the output's current mode
    QSize window_size;    // what the window's last configure asked for (0 x 0: our choice)
    std::int32_t scale = 1;  // the output's: buffers have as many pixels per surface unit
    std::int32_t buffer_scale = 1;  // the scale the surface was last told
    QSize size;  // in buffer pixels, as configured; empty until then
    bool shows_picture = false;
    bool redraw_due = false;  // parts wait in every buffer for one to come free
    std::unique_ptr<ShmBuffer> black;
    std::vector<SceneBuffer> scene;
  };

  void AddGlobal(const WaylandGlobal& global);
  void RemoveGlobal(std::uint32_t name);
  void AddOutput(const WaylandGlobal& global);
  void FollowPosition(Cover& cover);
  void ReleaseOutput(Cover& cover);
  void MakeSurface(Cover& cover);
  void DropSurface(Cover& cover);
  void Configure(Cover& cover, std::uint32_t serial, QSize size);
  // Locks the session; raises when another program holds the lock.
  void Lock();
  // Keeps the input from every other program; raises when another one holds it.
  void HoldInput();
  // Says why the screen could not be held, and raises.
  [[noreturn]] void Refuse(const char* why);
  void Unlock();
  // The scene shows once the screen is held: with a session lock, once it is locked.
  bool SceneAllowed() const { return hold_ != ScreenHold::kSessionLock || session_lock_.Locked(); }
  // The cover that shows the picture: the output at the desktop's origin, else the first.
  Cover* ChoosePictureCover();
  void FollowPictureCover();
  void ShowBlack(Cover& cover);
  // Draws these parts of the picture into a free buffer of the cover and commits it.
  void ShowPicture(Cover& cover, const std::vector<QRect>& parts);
  // The same for parts in the output's pixels: the scaled picture, its bars and the prompt.
  void ShowWindowParts(Cover& cover, const std::vector<QRect>& parts);
  void DrawWindowPart(const Cover& cover, ShmBuffer& buffer, const QRect& window);
  // The password prompt, drawn over the picture's middle while it shows.
  void FollowPrompt();
  // The compositor is asked to tell when what is committed next has been shown.
  void RequestFrame(wl_surface* surface);
  Cover* CoverOf(wl_surface* surface);
  // Sends what is queued; reads and handles what the compositor sent, waiting for it
  // until `wake` at most.
  void Flush();
  void Roundtrip();
  bool DispatchUntil(std::chrono::steady_clock::time_point wake);
  // Raises once the connection to the compositor is gone: the run cannot go on.
  void ThrowIfLost() const;
  std::chrono::nanoseconds RefreshPeriod() const;
  bool WaitForEventUntil(std::chrono::steady_clock::time_point wake);
  void Damage(const Cover& cover, const QRect& rect);  // wayland_picture.cpp
  // The pointer (wayland_pointer.cpp).
  void PointerAt(wl_surface* surface, QPointF position);
  // The pointer's last place as the form's mouse move, once it can be placed on the picture.
  void PostPointerMove();
  void Button(bool pressed);
  bool OverPrompt() const;
  void PostToPrompt(QEvent::Type type, Qt::MouseButtons buttons);
  void FollowCursor();
  void PostToForm(QEvent* event);

  WaylandConnection& connection_;
  ScreenHold hold_;
  FormWindows& windows_;
  std::function<bool()> cursor_hidden_;
  WaylandGlobals globals_;
  PointerCursor cursor_;
  SessionLock session_lock_;
  zwlr_input_inhibitor_v1* inhibitor_ = nullptr;
  bool refused_ = false;
  std::vector<std::unique_ptr<SeatInput>> seats_;
  std::vector<std::unique_ptr<Cover>> covers_;
  QSocketNotifier notifier_;
  bool lost_ = false;

  QPointer<FormWidget> exclusive_;
  bool mode_set_ = false;
  QImage picture_;
  Rgb32Converter converter_{kRgb565};
  PictureScaler scaler_;
  QtTextEngine text_;
  Cover* picture_cover_ = nullptr;
  std::unique_ptr<PromptOverlay> prompt_;
  wl_callback* frame_ = nullptr;
  WakeTimer wake_timer_;
  // Since the last sleep began: the compositor sent something, input went to the form.
  bool compositor_spoke_ = false;
  bool input_posted_ = false;
  RefreshPace pace_;
  bool at_refresh_ = false;  // the still spell just ended at the refresh it waited for
  // The pointer: the cover it is on and where (as told, and in the cover's pixels), a
  // place not yet given to the form, its buttons.
  const Cover* pointer_cover_ = nullptr;
  QPointF pointer_position_;  // in the surface's units, as the compositor tells it
  QPointF pointer_px_;
  bool pointer_move_due_ = false;
  Qt::MouseButtons pointer_buttons_;
  bool pressed_on_prompt_ = false;
};

}  // namespace vortamis
