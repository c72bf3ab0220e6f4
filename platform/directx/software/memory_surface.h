#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/directx/backend.h"
#include "platform/directx/software/change_log.h"
#include "platform/directx/software/changed_strips.h"
#include "platform/directx/software/display.h"
#include "platform/directx/software/frame_pacing.h"

namespace vortamis {

// An off-screen surface in memory. Without a display it has no text engine.
//
// A surface that received a whole copy of another remembers it, so that the next whole
// copy from the same source looks only at what either of them changed since: the frame
// loop copies the canvas every frame, but the two differ in a few small places.
class MemorySurface : public SurfaceBackend,
                      public std::enable_shared_from_this<MemorySurface> {
 public:
  // Draws in `pixels` when given (width x height of them), else in memory of its own.
  MemorySurface(SoftwareDisplay* display, std::int32_t width, std::int32_t height,
                PixelFormat format, std::shared_ptr<std::uint16_t[]> pixels = nullptr);

  std::int32_t Width() const override { return width_; }
  std::int32_t Height() const override { return height_; }
  PixelFormat Format() const override { return format_; }
  PixelBuffer Lock() override;
  void Unlock(const RECT& changed) override;
  void DrawText(std::int32_t x, std::int32_t y, const std::string& text,
                std::int32_t color) override;
  std::int32_t BltFast(std::int32_t x, std::int32_t y, SurfaceBackend& source,
                       const RECT& source_rect) override;
  void Flip() override;
  std::shared_ptr<SurfaceBackend> GetAttachedSurface(const DDSCAPS2& caps) override;

 protected:
  // Called after every change made other than by bringing a copy up to date.
  virtual void Changed(const RECT& /*area*/) {}
  // Where a whole copy into this surface adds the strips of the pixels it changed; none.
  virtual ChangedStrips* CopyStrips() { return nullptr; }
  // Makes this surface a copy of `source` again, copying only what it needs; adds where
  // its pixels changed to `strips` when strips are wanted.
  void CatchUpWith(MemorySurface& source, ChangedStrips* strips);
  // Copies these areas of `source`, as large as this surface, and counts them as changed.
  void CopyAreas(MemorySurface& source, std::span<const RECT> areas);

  SoftwareDisplay* display_;

 private:
  bool SameShape(const MemorySurface& other) const;

  std::int32_t width_;
  std::int32_t height_;
  PixelFormat format_;
  std::shared_ptr<std::uint16_t[]> pixels_;
  ChangeLog changes_;
  // The surface this one was last made a whole copy of, that surface's generation then, and
  // this one's own: it differs from the source only where either changed after them.
  std::weak_ptr<const MemorySurface> copy_of_;
  std::uint64_t copy_generation_ = 0;
  std::uint64_t own_generation_at_copy_ = 0;
};

// The back buffer: where it came to differ from the visible surface since the last flip,
// as the strips of the pixels that whole copies changed and the boxes of all else drawn.
class BackSurface : public MemorySurface {
 public:
  using MemorySurface::MemorySurface;

  // Adds those places to `areas`, and starts again.
  void TakeChangesSinceFlip(std::vector<RECT>& areas);

 protected:
  void Changed(const RECT& area) override;
  ChangedStrips* CopyStrips() override;

 private:
  ChangedStrips strips_;
  std::vector<RECT> boxes_;
};

// The visible surface with its one back buffer. What is drawn on it directly is shown at
// once; a flip waits for the display's refresh and presents only what changed, then lets the
// display sleep for as long as the scene says the picture holds. The flip copies the back
// buffer forward rather than swapping, so the back buffer keeps the frame (the saver redraws
// it whole every frame either way); the copy takes only where the two came to differ, which
// the back buffer's whole copies found as they compared, so nothing is compared again.
class PrimarySurface : public MemorySurface {
 public:
  PrimarySurface(SoftwareDisplay& display, std::shared_ptr<FramePacing> pacing,
                 std::int32_t width, std::int32_t height, PixelFormat format);

  void Flip() override;
  std::shared_ptr<SurfaceBackend> GetAttachedSurface(const DDSCAPS2& caps) override;

 protected:
  void Changed(const RECT& area) override;

 private:
  std::shared_ptr<BackSurface> back_;
  std::shared_ptr<FramePacing> pacing_;
  std::vector<RECT> drawn_since_flip_;  // drawn on this surface directly
  std::vector<RECT> changed_;           // the areas of one flip
};

}  // namespace vortamis
