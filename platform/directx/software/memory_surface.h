#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/directx/backend.h"
#include "platform/directx/software/display.h"
#include "platform/directx/software/drawn_areas.h"
#include "platform/directx/software/frame_pacing.h"

namespace vortamis {

// An off-screen surface in memory. Without a display it has no text engine.
//
// Each surface follows the places it was drawn on as rectangles, so that a whole copy from a
// surface it copied from before moves only the places either of them was drawn on since: the
// frame loop copies the canvas every frame, but draws on a few small parts of it. Nothing is
// compared; what was drawn counts as changed.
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
  // Called after every change but the flip's copy forward.
  virtual void Changed(const RECT& /*area*/) {}
  // Makes this surface a copy of `source` again, copying only the places it needs.
  void CatchUpWith(MemorySurface& source);
  // Notes a change for whoever copies from this surface, and for the copy it follows.
  void Record(const RECT& area);

  SoftwareDisplay* display_;

 private:
  bool SameShape(const MemorySurface& other) const;

  std::int32_t width_;
  std::int32_t height_;
  PixelFormat format_;
  std::shared_ptr<std::uint16_t[]> pixels_;
  // Drawn on since the last whole copy of this surface into `copied_into_` (compared as an
  // address only: that surface must also name this one as what it follows).
  DrawnAreas since_copied_out_;
  const MemorySurface* copied_into_ = nullptr;
  // Drawn on, not by catching up, since this surface was last made a copy of `copy_of_`.
  DrawnAreas since_copy_;
  std::weak_ptr<const MemorySurface> copy_of_;
  DrawnAreas stale_;  // the places one catch-up copies
};

// The back buffer: the places it was drawn on since the last flip, whole copies included.
class BackSurface : public MemorySurface {
 public:
  using MemorySurface::MemorySurface;

  // Adds those places to `areas`, and starts again.
  void TakeChangesSinceFlip(DrawnAreas& areas);

 protected:
  void Changed(const RECT& area) override { since_flip_.Add(area); }

 private:
  DrawnAreas since_flip_;
};

// The visible surface with its one back buffer. What is drawn on it directly is shown at
// once; a flip waits for the display's refresh and presents only the places drawn on since
// the last one that came out otherwise, then lets the display sleep for as long as the scene
// says the picture holds. The flip copies those places of the back buffer forward rather
// than swapping, so the back buffer keeps the frame (the saver redraws it whole every frame
// either way).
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
  DrawnAreas drawn_since_flip_;  // drawn on this surface directly
  DrawnAreas drawn_;             // drawn on either, for one flip
  std::vector<RECT> shown_;      // those that came out otherwise
};

}  // namespace vortamis
