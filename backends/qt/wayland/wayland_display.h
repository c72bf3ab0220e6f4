#pragma once

#include <QPointer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "backends/qt/display/qt_text.h"
#include "backends/qt/forms/form_widget.h"
#include "backends/qt/forms/form_windows.h"
#include "backends/qt/wayland/compositor_pace.h"
#include "backends/qt/wayland/output_cover.h"
#include "backends/qt/wayland/prompt_overlay.h"
#include "backends/qt/wayland/scene_presenter.h"
#include "backends/qt/wayland/session_lock.h"
#include "backends/qt/wayland/wayland_connection.h"
#include "backends/qt/wayland/wayland_globals.h"
#include "backends/qt/wayland/wayland_input.h"
#include "platform/directx/software/display.h"

struct zwlr_input_inhibitor_v1;

namespace vortamis {

// The display as Wayland surfaces of our own, one over every output, held as `ScreenHold`
// says. The picture goes to one output, scaled by us (ScenePresenter), the others are black.
// The scaling is ours, not the compositor's (wp_viewporter): the pixels are those of X then,
// and wlroots' software renderer leaves the last row of a stretched surface uncovered. The
// forms stay Qt's, on a platform that shows nothing: what the surfaces receive is handed to
// the exclusive form as the events its window would have had (WaylandInput), and the
// widgets Qt puts over it (the password prompt) are drawn over the picture.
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
  void AddGlobal(const WaylandGlobal& global);
  void RemoveGlobal(std::uint32_t name);
  void AddOutput(const WaylandGlobal& global);
  void CoverResized(OutputCover& cover);
  // The compositor will not show the cover's surface any more.
  void CoverClosed(OutputCover& cover);
  void DropCover(OutputCover& cover);
  // Locks the session; raises when another program holds the lock.
  void Lock();
  // Keeps the input from every other program; raises when another one holds it.
  void HoldInput();
  // Says why the screen could not be held, and raises.
  [[noreturn]] void Refuse(const char* why);
  void Unlock();
  void SetModeSet(bool set);
  // The scene shows once the screen is held: with a session lock, once it is locked.
  bool SceneAllowed() const { return hold_ != ScreenHold::kSessionLock || session_lock_.Locked(); }
  // The cover that shows the picture: the output at the desktop's origin, else the first.
  OutputCover* ChoosePictureCover();
  void FollowPictureCover();
  // The password prompt, drawn over the picture's middle while it shows.
  void FollowPrompt();
  const OutputCover* CoverOf(wl_surface* surface) const;
  // Raises once the connection to the compositor is gone: the run cannot go on.
  void ThrowIfLost() const;
  // The picture's output's, or 60 Hz.
  std::chrono::nanoseconds RefreshPeriod() const;

  WaylandConnection& connection_;
  CompositorPace pace_;
  ScreenHold hold_;
  FormWindows& windows_;
  WaylandGlobals globals_;
  SessionLock session_lock_;
  zwlr_input_inhibitor_v1* inhibitor_ = nullptr;
  bool refused_ = false;
  CoverEvents cover_events_;
  ScenePresenter presenter_;
  std::vector<std::unique_ptr<OutputCover>> covers_;
  WaylandInput input_;
  QPointer<FormWidget> exclusive_;
  std::unique_ptr<PromptOverlay> prompt_;
  bool mode_set_ = false;
  QtTextEngine text_;
};

}  // namespace vortamis
