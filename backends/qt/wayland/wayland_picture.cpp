// The pictures of the WaylandDisplay's surfaces: the scene scaled into its output's buffers,
// the bars and the other outputs black, the password prompt over the middle.
#include <wayland-client.h>

#include <algorithm>

#include "backends/qt/picture/picture_fit.h"
#include "backends/qt/wayland/wayland_display.h"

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

}  // namespace

void WaylandDisplay::ShowBlack(Cover& cover) {
  if (!cover.surface || cover.size.isEmpty()) return;
  cover.shows_picture = false;
  cover.scene.clear();
  // Never drawn into: its memory stays the kernel's zero pages.
  if (!cover.black) cover.black = std::make_unique<ShmBuffer>(*globals_.shm, cover.size);
  wl_surface_attach(cover.surface, cover.black->Buffer(), 0, 0);
  Damage(cover, QRect(QPoint(0, 0), cover.size));
  wl_surface_commit(cover.surface);
}

void WaylandDisplay::ShowPicture(Cover& cover, const std::vector<QRect>& parts) {
  const PictureFit fit(picture_.size(), cover.size);
  std::vector<QRect> window_parts;
  window_parts.reserve(parts.size());
  for (const QRect& part : parts) {
    const QRect window = fit.PictureToWindow(part).intersected(fit.Target());
    if (!window.isEmpty()) window_parts.push_back(window);
  }
  ShowWindowParts(cover, window_parts);
}

void WaylandDisplay::ShowWindowParts(Cover& cover, const std::vector<QRect>& parts) {
  if (!cover.shows_picture) {
    // From black: the whole of it.
    cover.shows_picture = true;
    cover.black.reset();
  }
  SceneBuffer* free = nullptr;
  for (SceneBuffer& scene : cover.scene) {
    if (!scene.buffer->Busy()) {
      free = &scene;
      break;
    }
  }
  const QRect whole(QPoint(0, 0), cover.size);
  if (!free && cover.scene.size() < kMostSceneBuffers) {
    cover.scene.push_back(SceneBuffer{std::make_unique<ShmBuffer>(*globals_.shm, cover.size), {whole}});
    free = &cover.scene.back();
  }
  for (SceneBuffer& scene : cover.scene) {
    if (&scene == free) continue;
    for (const QRect& part : parts) AddLacking(scene.lacking, part);
  }
  // Every buffer still shown: the parts wait for the next frame.
  cover.redraw_due = free == nullptr;
  if (!free) return;
  // The others the compositor gave back are not needed while it gives buffers back this
  // soon: their memory goes, and one is made again should it keep them longer.
  SceneBuffer chosen = std::move(*free);
  std::erase_if(cover.scene, [](const SceneBuffer& scene) {
    return !scene.buffer || !scene.buffer->Busy();
  });
  cover.scene.push_back(std::move(chosen));
  free = &cover.scene.back();
  for (const QRect& part : parts) AddLacking(free->lacking, part);
  for (const QRect& part : free->lacking) {
    const QRect window = part.intersected(whole);
    if (window.isEmpty()) continue;
    DrawWindowPart(cover, *free->buffer, window);
    Damage(cover, window);
  }
  free->lacking.clear();
  wl_surface_attach(cover.surface, free->buffer->Buffer(), 0, 0);
  free->buffer->MarkBusy();
  RequestFrame(cover.surface);
  wl_surface_commit(cover.surface);
}

void WaylandDisplay::DrawWindowPart(const Cover& cover, ShmBuffer& buffer, const QRect& window) {
  const PictureFit fit(picture_.size(), cover.size);
  const QRect target = fit.Target();
  const auto pitch = buffer.PitchBytes();
  const auto row_of = [&](int x, int y) { return buffer.Pixels() + y * cover.size.width() + x; };
  if (!target.contains(window)) {
    for (int y = window.top(); y <= window.bottom(); ++y) {
      std::fill_n(row_of(window.left(), y), window.width(), QRgb{0});
    }
  }
  const QRect scaled = window.intersected(target);
  if (!scaled.isEmpty()) {
    scaler_.ScaleInto(picture_, target.size(), scaled.translated(-target.topLeft()),
                      row_of(scaled.left(), scaled.top()), pitch);
  }
  // The password prompt lies over the picture.
  if (!prompt_) return;
  const QRect& prompt_rect = prompt_->Rect();
  const QRect over = window.intersected(prompt_rect);
  if (over.isEmpty() || prompt_->Image().isNull()) return;
  for (int y = over.top(); y <= over.bottom(); ++y) {
    const auto* row = prompt_->Image().constScanLine(y - prompt_rect.top());
    const auto* from = reinterpret_cast<const QRgb*>(row) + (over.left() - prompt_rect.left());
    std::copy_n(from, over.width(), row_of(over.left(), y));
  }
}

void WaylandDisplay::FollowPrompt() {
  if (!prompt_ || !picture_cover_ || !picture_cover_->shows_picture) return;
  const QRect changed = prompt_->Follow(picture_cover_->size, picture_cover_->scale);
  FollowCursor();
  if (changed.isEmpty()) return;
  ShowWindowParts(*picture_cover_, {changed});
  Flush();
}

void WaylandDisplay::Damage(const Cover& cover, const QRect& rect) {
  if (globals_.damage_in_buffer) {
    wl_surface_damage_buffer(cover.surface, rect.x(), rect.y(), rect.width(), rect.height());
    return;
  }
  // In surface units: the buffer pixels' rectangle widened to whole units.
  const int scale = cover.scale;
  const int left = rect.left() / scale;
  const int top = rect.top() / scale;
  wl_surface_damage(cover.surface, left, top, (rect.right() + scale) / scale - left,
                    (rect.bottom() + scale) / scale - top);
}

}  // namespace vortamis
