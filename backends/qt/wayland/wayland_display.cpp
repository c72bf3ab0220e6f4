#include "backends/qt/wayland/wayland_display.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdio>

#include "ext-session-lock-v1-client-protocol.h"
#include "platform/error.h"
#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"

namespace vortamis {
namespace {

constexpr double kDefaultRefreshHz = 60.0;

}  // namespace

WaylandDisplay::WaylandDisplay(WaylandConnection& connection, ScreenHold hold,
                               FormWindows& windows, std::function<bool()> cursor_hidden)
    : connection_(connection),
      pace_(connection),
      hold_(hold),
      windows_(windows),
      globals_(connection),
      cover_events_{[this](OutputCover& cover) { CoverResized(cover); },
                    [this](OutputCover& cover) { CoverClosed(cover); }},
      presenter_(globals_),
      input_(globals_, presenter_, [this](wl_surface* surface) { return CoverOf(surface); },
             std::move(cursor_hidden)) {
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
  pace_.Roundtrip();
}

WaylandDisplay::~WaylandDisplay() {
  connection_.SetGlobalListener(nullptr, nullptr);
  presenter_.ForgetFrame();
  for (auto& cover : covers_) DropCover(*cover);
  covers_.clear();
  input_.ReleaseSeats();
  if (inhibitor_) zwlr_input_inhibitor_v1_destroy(inhibitor_);
  wl_display_flush(connection_.Display());
}

void WaylandDisplay::AddGlobal(const WaylandGlobal& global) {
  const std::string& name = global.interface;
  if (globals_.Take(global)) {
    // Bound after the outputs: their places are asked for now.
    if (name == "zxdg_output_manager_v1") {
      for (auto& cover : covers_) cover->FollowPosition();
    }
  } else if (name == "wl_output") {
    AddOutput(global);
  } else if (name == "wl_seat") {
    input_.AddSeat(global);
  }
}

void WaylandDisplay::AddOutput(const WaylandGlobal& global) {
  covers_.push_back(std::make_unique<OutputCover>(globals_, global, cover_events_));
  // An output plugged in while the saver runs is covered at once.
  if (mode_set_) covers_.back()->MakeSurface(hold_, session_lock_.Object());
}

void WaylandDisplay::RemoveGlobal(std::uint32_t name) {
  const auto found = std::find_if(covers_.begin(), covers_.end(),
                                  [name](const auto& cover) { return cover->Name() == name; });
  if (found == covers_.end()) return;
  DropCover(**found);
  covers_.erase(found);
  FollowPictureCover();
}

void WaylandDisplay::CoverResized(OutputCover& cover) {
  presenter_.Resized(cover);
  FollowPictureCover();
  if (&cover != presenter_.Cover()) cover.ShowBlack();
}

void WaylandDisplay::CoverClosed(OutputCover& cover) {
  presenter_.Dropped(cover);
  input_.Dropped(cover);
  FollowPictureCover();
}

void WaylandDisplay::DropCover(OutputCover& cover) {
  cover.DropSurface();
  presenter_.Dropped(cover);
  input_.Dropped(cover);
}

void WaylandDisplay::SetExclusiveWindow(WindowHandle window) {
  FormWidget* widget = nullptr;
  if (window != 0) {
    widget = windows_.Find(window);
    if (!widget) throw PlatformError(dderr::kInvalidParams, "Not a window of this program");
  }
  if (exclusive_ && exclusive_ != widget) RestoreMode();
  if (exclusive_ != widget) {
    presenter_.SetPrompt(nullptr);
    input_.SetForm(nullptr, nullptr);
    prompt_.reset();
  }
  exclusive_ = widget;
  if (exclusive_ && !prompt_) {
    prompt_ = std::make_unique<PromptOverlay>(*exclusive_, [this] { FollowPrompt(); });
    presenter_.SetPrompt(prompt_.get());
  }
  SetModeSet(mode_set_);
}

void WaylandDisplay::SetModeSet(bool set) {
  mode_set_ = set;
  input_.SetForm(mode_set_ ? exclusive_.data() : nullptr, prompt_.get());
}

void WaylandDisplay::SetMode(std::int32_t width, std::int32_t height, std::int32_t bpp) {
  if (!exclusive_) throw PlatformError(dderr::kNoExclusiveMode, "Display not held");
  if (bpp != 16 || width <= 0 || height <= 0) {
    throw PlatformError(dderr::kUnsupportedMode, "Unsupported display mode");
  }
  presenter_.SetPictureSize(QSize(width, height));
  SetModeSet(true);
  if (hold_ == ScreenHold::kSessionLock) {
    Lock();
    return;
  }
  if (hold_ == ScreenHold::kLayerShellHoldingInput) HoldInput();
  for (auto& cover : covers_) cover->MakeSurface(hold_, nullptr);
  // Every cover is configured and shown before the first text is drawn.
  pace_.Roundtrip();
  pace_.Roundtrip();
  ThrowIfLost();
}

void WaylandDisplay::Lock() {
  session_lock_.Ask(globals_.lock_manager, [this] { FollowPictureCover(); });
  // The compositor locks once every output has a lock surface with a buffer: black ones
  // until then, the scene only after.
  for (auto& cover : covers_) cover->MakeSurface(hold_, session_lock_.Object());
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!session_lock_.Locked() && !session_lock_.Finished() && !pace_.Lost() &&
         std::chrono::steady_clock::now() < give_up) {
    pace_.DispatchUntil(give_up);
  }
  ThrowIfLost();
  if (session_lock_.Locked()) return;
  for (auto& cover : covers_) DropCover(*cover);
  session_lock_.Release();  // never granted: only destroyed
  pace_.Roundtrip();
  Refuse(session_lock_.Finished() ? "another program holds the session lock"
                                  : "the compositor did not lock the session");
}

void WaylandDisplay::HoldInput() {
  inhibitor_ = zwlr_input_inhibit_manager_v1_get_inhibitor(globals_.inhibit_manager);
  pace_.Roundtrip();
  // wlroots ends the connection of a second client that asks while another one holds it.
  if (pace_.Lost()) {
    inhibitor_ = nullptr;
    Refuse("another program holds the session lock");
  }
}

void WaylandDisplay::Refuse(const char* why) {
  std::fprintf(stderr, "vortamis: %s\n", why);
  refused_ = true;
  SetModeSet(false);
  throw PlatformError(dderr::kNoExclusiveMode, "The screen could not be held");
}

void WaylandDisplay::Unlock() {
  if (!session_lock_.Object()) return;
  // Ended without the password, the session stays locked and the surfaces with it.
  if (!session_lock_.Release()) return;
  // The compositor must have seen the unlock before the surfaces go, and before the exit.
  pace_.Roundtrip();
}

void WaylandDisplay::RestoreMode() {
  if (!mode_set_) return;
  SetModeSet(false);
  Unlock();
  if (session_lock_.Object()) return;  // still locked: the surfaces stay until the process ends
  for (auto& cover : covers_) DropCover(*cover);
  presenter_.ForgetFrame();
  // The input goes back only once our surfaces are gone.
  if (inhibitor_) zwlr_input_inhibitor_v1_destroy(inhibitor_);
  inhibitor_ = nullptr;
  pace_.Roundtrip();
}

OutputCover* WaylandDisplay::ChoosePictureCover() {
  OutputCover* first = nullptr;
  for (auto& cover : covers_) {
    if (!cover->Shown()) continue;
    if (cover->Position() == QPoint(0, 0)) return cover.get();
    if (!first) first = cover.get();
  }
  return first;
}

void WaylandDisplay::FollowPictureCover() {
  if (!mode_set_) return;
  OutputCover* chosen = SceneAllowed() ? ChoosePictureCover() : nullptr;
  OutputCover* last = presenter_.Cover();
  if (chosen == last && (!chosen || presenter_.Showing())) return;
  if (last && last != chosen) last->ShowBlack();
  presenter_.ShowOn(chosen);
  input_.PostPointerMove();
}

void WaylandDisplay::FollowPrompt() {
  OutputCover* cover = presenter_.Cover();
  if (!prompt_ || !presenter_.Showing()) return;
  const QRect changed = prompt_->Follow(cover->Size(), cover->Scale());
  input_.FollowCursor();
  if (changed.isEmpty()) return;
  presenter_.ShowOutputParts({changed});
  pace_.Flush();
}

void WaylandDisplay::Present(const PixelBuffer& frame, std::span<const RECT> changed) {
  if (presenter_.PictureSize() != QSize(frame.width, frame.height)) return;
  const std::vector<QRect> parts = presenter_.Take(frame, changed);
  if (!mode_set_) return;
  if (presenter_.Showing()) presenter_.ShowPicture(parts);
  pace_.Flush();
  ThrowIfLost();
}

const OutputCover* WaylandDisplay::CoverOf(wl_surface* surface) const {
  for (const auto& cover : covers_) {
    if (cover->Surface() == surface && surface) return cover.get();
  }
  return nullptr;
}

void WaylandDisplay::ThrowIfLost() const {
  if (pace_.Lost()) throw PlatformError(dderr::kSurfaceLost, "The compositor ended the connection");
  if (session_lock_.Locked() && session_lock_.Finished()) {
    throw PlatformError(dderr::kSurfaceLost, "The compositor ended the session lock");
  }
}

std::chrono::nanoseconds WaylandDisplay::RefreshPeriod() const {
  double hz = 0;
  const OutputCover* cover = presenter_.Cover();
  if (cover && cover->RefreshMhz() > 0) hz = cover->RefreshMhz() / 1000.0;
  if (!(hz > 1.0)) hz = kDefaultRefreshHz;
  return std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / hz));
}

void WaylandDisplay::WaitForRefresh() {
  ThrowIfLost();
  pace_.WaitForRefresh(RefreshPeriod(), [this] { return presenter_.FrameDue(); });
}

void WaylandDisplay::SleepWhileStill(std::chrono::milliseconds still_for) {
  ThrowIfLost();
  input_.ClearPosted();
  pace_.SleepWhileStill(still_for, RefreshPeriod(), [this] { return input_.Posted(); });
  ThrowIfLost();
}

RECT WaylandDisplay::DrawText(const PixelBuffer& target, std::int32_t x, std::int32_t y,
                              const std::string& text, std::int32_t color) {
  return text_.DrawText(target, x, y, text, color);
}

}  // namespace vortamis
