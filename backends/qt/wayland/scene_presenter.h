#pragma once

#include <QImage>
#include <QRect>
#include <chrono>
#include <memory>
#include <span>
#include <vector>

#include "backends/qt/picture/picture_scaler.h"
#include "backends/qt/wayland/output_cover.h"
#include "backends/qt/wayland/shm_buffer.h"
#include "platform/directx/software/display.h"

struct wl_callback;

namespace vortamis {

class PromptOverlay;

// The scene on the one cover that shows it: the picture scaled nearest pixel by pixel into
// that output's buffers with its aspect kept between black bars, the password prompt over
// its middle; only what changed is drawn and damaged, and the compositor tells when a
// commit has been shown.
class ScenePresenter {
 public:
  explicit ScenePresenter(const WaylandGlobals& globals) : globals_(globals) {}
  ~ScenePresenter();
  ScenePresenter(const ScenePresenter&) = delete;
  ScenePresenter& operator=(const ScenePresenter&) = delete;

  // A black picture of this many pixels, kept in the frame's own 16 bits: it is turned into
  // 32 bits only where it is scaled into a buffer.
  void SetPictureSize(QSize size);
  QSize PictureSize() const { return picture_.size(); }
  // Takes these parts of `frame` into the picture; the parts, in its pixels.
  std::vector<QRect> Take(const PixelBuffer& frame, std::span<const RECT> changed);
  // The prompt drawn over the picture, or none; it outlives its use here.
  void SetPrompt(const PromptOverlay* prompt) { prompt_ = prompt; }

  // The cover the scene goes to (null: none), and whether it shows it yet.
  OutputCover* Cover() const { return cover_; }
  bool Showing() const { return cover_ && showing_; }
  // The whole scene on `cover` from now on (null: nowhere).
  void ShowOn(OutputCover* cover);
  // These parts of the picture, drawn and committed.
  void ShowPicture(const std::vector<QRect>& parts);
  // The same for parts in the output's pixels: the scaled picture, its bars and the prompt.
  void ShowOutputParts(const std::vector<QRect>& parts);
  // The cover's surface went (it shows nothing of the scene any more) or got a new size
  // (it is drawn again whole).
  void Dropped(const OutputCover& cover);
  void Resized(const OutputCover& cover);
  // A commit waits to be shown.
  bool FrameDue() const { return frame_ != nullptr; }
  void ForgetFrame();

 private:
  friend struct PresenterListeners;
  // A buffer of the cover and the picture's parts it does not show yet.
  struct SceneBuffer {
    std::unique_ptr<ShmBuffer> buffer;
    std::vector<QRect> lacking;
  };
  void DrawOutputPart(ShmBuffer& buffer, const QRect& part);
  // The compositor is asked to tell when what is committed next has been shown.
  void RequestFrame();
  void FrameDone();

  const WaylandGlobals& globals_;
  QImage picture_;  // Format_RGB16
  PictureScaler scaler_;
  const PromptOverlay* prompt_ = nullptr;
  OutputCover* cover_ = nullptr;
  bool showing_ = false;
  std::vector<SceneBuffer> buffers_;
  bool redraw_due_ = false;  // parts wait in every buffer for one to come free
  wl_callback* frame_ = nullptr;
};

}  // namespace vortamis
