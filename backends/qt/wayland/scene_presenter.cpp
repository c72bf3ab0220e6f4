#include "backends/qt/wayland/scene_presenter.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include "backends/qt/picture/picture_fit.h"
#include "backends/qt/picture/pixel_image.h"
#include "backends/qt/wayland/prompt_overlay.h"

namespace vortamis {
namespace {

// A buffer that the compositor keeps a while longer is not waited for: a third one is made.
constexpr std::size_t kMostSceneBuffers = 3;
// Beyond this many parts left to catch up, a buffer catches up their bounding box instead.
constexpr std::size_t kMostLackingParts = 16;

void AddLacking(std::vector<QRect>& lacking, const QRect& part) {
  lacking.push_back(part);
  if (lacking.size() <= kMostLackingParts) return;
  QRect all;
  for (const QRect& rect : lacking) all |= rect;
  lacking.assign(1, all);
}

QRect RectOf(const RECT& rect) {
  return QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

}  // namespace

struct PresenterListeners {
  static void FrameDone(void* data, wl_callback* callback, std::uint32_t) {
    auto* presenter = static_cast<ScenePresenter*>(data);
    wl_callback_destroy(callback);
    if (presenter->frame_ == callback) presenter->frame_ = nullptr;
    presenter->FrameDone();
  }
};

namespace {

constexpr wl_callback_listener kFrameListener{&PresenterListeners::FrameDone};

}  // namespace

ScenePresenter::~ScenePresenter() { ForgetFrame(); }

void ScenePresenter::SetPictureSize(QSize size) {
  picture_ = QImage(size, QImage::Format_RGB16);
  picture_.fill(Qt::black);
}

std::vector<QRect> ScenePresenter::Take(const PixelBuffer& frame, std::span<const RECT> changed) {
  std::vector<QRect> parts;
  parts.reserve(changed.size());
  // The image's accessors are calls into the toolkit: made once, not for every row.
  uchar* const bits = picture_.bits();
  const auto pitch = static_cast<std::ptrdiff_t>(picture_.bytesPerLine());
  for (const RECT& rect : changed) {
    parts.push_back(RectOf(rect));
    const RECT clipped = Intersect(rect, RECT{0, 0, picture_.width(), picture_.height()});
    CopyAs565(frame, clipped, bits, pitch);
  }
  return parts;
}

void ScenePresenter::ShowOn(OutputCover* cover) {
  if (cover != cover_) {
    buffers_.clear();
    showing_ = false;
  }
  cover_ = cover;
  if (cover_) ShowPicture({picture_.rect()});
}

void ScenePresenter::Dropped(const OutputCover& cover) {
  if (&cover != cover_) return;
  cover_ = nullptr;
  showing_ = false;
  buffers_.clear();
}

void ScenePresenter::Resized(const OutputCover& cover) {
  if (&cover != cover_) return;
  showing_ = false;
  buffers_.clear();
}

void ScenePresenter::ForgetFrame() {
  if (frame_) wl_callback_destroy(frame_);
  frame_ = nullptr;
}

void ScenePresenter::ShowPicture(const std::vector<QRect>& parts) {
  const PictureFit fit(picture_.size(), cover_->Size());
  std::vector<QRect> output_parts;
  output_parts.reserve(parts.size());
  for (const QRect& part : parts) {
    const QRect output = fit.PictureToWindow(part).intersected(fit.Target());
    if (!output.isEmpty()) output_parts.push_back(output);
  }
  ShowOutputParts(output_parts);
}

void ScenePresenter::ShowOutputParts(const std::vector<QRect>& parts) {
  OutputCover& cover = *cover_;
  if (!showing_) {
    // From black: the whole of it.
    showing_ = true;
    cover.ForgetBlack();
  }
  SceneBuffer* free = nullptr;
  for (SceneBuffer& scene : buffers_) {
    if (!scene.buffer->Busy()) {
      free = &scene;
      break;
    }
  }
  const QRect whole(QPoint(0, 0), cover.Size());
  if (!free && buffers_.size() < kMostSceneBuffers) {
    buffers_.push_back(
        SceneBuffer{std::make_unique<ShmBuffer>(*globals_.shm, cover.Size()), {whole}});
    free = &buffers_.back();
  }
  for (SceneBuffer& scene : buffers_) {
    if (&scene == free) continue;
    for (const QRect& part : parts) AddLacking(scene.lacking, part);
  }
  // Every buffer still shown: the parts wait for the next frame.
  redraw_due_ = free == nullptr;
  if (!free) return;
  // The others the compositor gave back are not needed while it gives buffers back this
  // soon: their memory goes, and one is made again should it keep them longer.
  SceneBuffer chosen = std::move(*free);
  std::erase_if(buffers_, [](const SceneBuffer& scene) {
    return !scene.buffer || !scene.buffer->Busy();
  });
  buffers_.push_back(std::move(chosen));
  free = &buffers_.back();
  for (const QRect& part : parts) AddLacking(free->lacking, part);
  for (const QRect& part : free->lacking) {
    const QRect output = part.intersected(whole);
    if (output.isEmpty()) continue;
    DrawOutputPart(*free->buffer, output);
    cover.Damage(output);
  }
  free->lacking.clear();
  wl_surface_attach(cover.Surface(), free->buffer->Buffer(), 0, 0);
  free->buffer->MarkBusy();
  RequestFrame();
  wl_surface_commit(cover.Surface());
}

void ScenePresenter::DrawOutputPart(ShmBuffer& buffer, const QRect& part) {
  const QSize size = cover_->Size();
  const PictureFit fit(picture_.size(), size);
  const QRect target = fit.Target();
  const auto pitch = buffer.PitchBytes();
  const auto row_of = [&](int x, int y) { return buffer.Pixels() + y * size.width() + x; };
  if (!target.contains(part)) {
    for (int y = part.top(); y <= part.bottom(); ++y) {
      std::fill_n(row_of(part.left(), y), part.width(), QRgb{0});
    }
  }
  const QRect scaled = part.intersected(target);
  if (!scaled.isEmpty()) {
    scaler_.ScaleInto(picture_, target.size(), scaled.translated(-target.topLeft()),
                      row_of(scaled.left(), scaled.top()), pitch);
  }
  // The password prompt lies over the picture.
  if (!prompt_) return;
  const QRect& prompt_rect = prompt_->Rect();
  const QRect over = part.intersected(prompt_rect);
  if (over.isEmpty() || prompt_->Image().isNull()) return;
  for (int y = over.top(); y <= over.bottom(); ++y) {
    const auto* row = prompt_->Image().constScanLine(y - prompt_rect.top());
    const auto* from = reinterpret_cast<const QRgb*>(row) + (over.left() - prompt_rect.left());
    std::copy_n(from, over.width(), row_of(over.left(), y));
  }
}

void ScenePresenter::RequestFrame() {
  if (frame_) return;
  frame_ = wl_surface_frame(cover_->Surface());
  wl_callback_add_listener(frame_, &kFrameListener, this);
}

void ScenePresenter::FrameDone() {
  // A change that found every buffer still shown goes now, not at the next present.
  if (redraw_due_ && Showing()) ShowOutputParts({});
}

}  // namespace vortamis
