/*
 * Makes the objects a program draws through: SoftwareDirectX hands out a DirectDraw object, which
 * creates the primary and off-screen surfaces. That object keeps flags that enforce the order of
 * calls: a cooperative level before a surface of either kind, then the exclusive level and a
 * display mode before a primary one. A call out of order raises a PlatformError. The factory, its
 * DirectDraw objects and their primary surfaces share one display and one frame pacing.
 */
#include "platform/directx/software/software_directx.h"

#include <utility>

#include "platform/directx/software/memory_surface.h"
#include "platform/error.h"

namespace vortamis {
namespace {

// Both bits together, 1 | 16 = 17. Flags of 16 alone do not match and, without DDSCL_NORMAL, are
// refused.
constexpr std::int32_t kExclusiveLevel = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE;
// The limit itself is accepted, 16385 is not. Even 16384 x 16384 is 268435456 pixels, a count that
// fits a signed 32-bit integer.
constexpr std::int32_t kLargestSurface = 16384;

class SoftwareDirectDraw : public DirectDrawBackend {
 public:
  SoftwareDirectDraw(SoftwareDisplay& display, std::shared_ptr<FramePacing> pacing,
                     DirectDrawRecord record)
      : display_(display), pacing_(std::move(pacing)), record_(std::move(record)) {}

  // The mode and the display go back when the object is released, as they do on Windows.
  ~SoftwareDirectDraw() override {
    // Destructors are noexcept by default, so a PlatformError that left this one would terminate
    // the program.
    try {
      if (mode_set_) display_.RestoreMode();
      if (exclusive_) display_.SetExclusiveWindow(0);
    } catch (const PlatformError&) {
      // Nothing more can be done while the program ends.
    }
  }

  void SetCooperativeLevel(WindowHandle window, std::int32_t flags) override {
    // Recorded before the arguments are checked, so a record shows refused calls too; the other
    // methods do the same.
    Record({"SetCooperativeLevel", {static_cast<std::int64_t>(window), flags}, {}});
    if ((flags & kExclusiveLevel) == kExclusiveLevel) {
      display_.SetExclusiveWindow(window);
      exclusive_ = true;
    } else if (flags & DDSCL_NORMAL) {
      if (exclusive_) display_.SetExclusiveWindow(0);
      exclusive_ = false;
    } else {
      throw PlatformError(dderr::kInvalidParams, "Unsupported cooperative level");
    }
    // Reached only when a level was accepted: the throw above leaves the earlier state as it was.
    level_set_ = true;
  }

  void SetDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bpp,
                      std::int32_t refresh_rate, std::int32_t flags) override {
    Record({"SetDisplayMode", {width, height, bpp, refresh_rate, flags}, {}});
    if (!exclusive_) throw PlatformError(dderr::kNoExclusiveMode, "Display not held");
    if (bpp != 16 || width <= 0 || height <= 0) {
      throw PlatformError(dderr::kUnsupportedMode, "Unsupported display mode");
    }
    // The flag and the size are stored after the display took the mode, so if SetMode raises, the
    // previous ones stand.
    display_.SetMode(width, height, bpp);
    mode_set_ = true;
    width_ = width;
    height_ = height;
  }

  void RestoreDisplayMode() override {
    Record({"RestoreDisplayMode", {}, {}});
    // Without a mode set this does nothing, so a second call, or the destructor after it, does not
    // restore twice.
    if (!mode_set_) return;
    display_.RestoreMode();
    mode_set_ = false;
  }

  std::shared_ptr<SurfaceBackend> CreateSurface(const DDSURFACEDESC2& desc) override {
    Record({"CreateSurface", {}, desc});
    if (!level_set_) throw PlatformError(dderr::kNoCooperativeLevelSet, "No cooperative level");
    // lCaps counts only when DDSD_CAPS marks it as filled in; otherwise the surface is taken as an
    // off-screen one.
    const std::int32_t caps = (desc.lFlags & DDSD_CAPS) ? desc.ddsCaps.lCaps : 0;
    if (caps & DDSCAPS_PRIMARYSURFACE) return CreatePrimary(desc, caps);
    return CreateOffscreen(desc);
  }

 private:
  void Record(const DirectDrawCall& call) {
    if (record_) record_(call);
  }

  std::shared_ptr<SurfaceBackend> CreatePrimary(const DDSURFACEDESC2& desc, std::int32_t caps) {
    if (!exclusive_ || !mode_set_) {
      throw PlatformError(dderr::kNoExclusiveMode, "A primary needs the display");
    }
    const bool flipping = (caps & DDSCAPS_FLIP) && (caps & DDSCAPS_COMPLEX);
    const bool one_back = (desc.lFlags & DDSD_BACKBUFFERCOUNT) && desc.lBackBufferCount == 1;
    if (!flipping || !one_back) {
      throw PlatformError(dderr::kInvalidParams, "Only a primary with one back buffer");
    }
    // The size is that of the display mode; width and height in the description are not looked at.
    return std::make_shared<PrimarySurface>(display_, pacing_, width_, height_,
                                            display_.Format());
  }

  std::shared_ptr<SurfaceBackend> CreateOffscreen(const DDSURFACEDESC2& desc) {
    const bool sized = (desc.lFlags & DDSD_WIDTH) && (desc.lFlags & DDSD_HEIGHT);
    if (!sized || desc.lWidth <= 0 || desc.lHeight <= 0 || desc.lWidth > kLargestSurface ||
        desc.lHeight > kLargestSurface) {
      throw PlatformError(dderr::kInvalidParams, "Invalid surface size");
    }
    return std::make_shared<MemorySurface>(&display_, desc.lWidth, desc.lHeight,
                                           display_.Format());
  }

  SoftwareDisplay& display_;
  std::shared_ptr<FramePacing> pacing_;
  DirectDrawRecord record_;
  bool level_set_ = false;
  bool exclusive_ = false;
  bool mode_set_ = false;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

}  // namespace

SoftwareDirectX::SoftwareDirectX(SoftwareDisplay& display, Clock clock, MusicSystem* music)
    : display_(display), pacing_(std::make_shared<FramePacing>(std::move(clock))), music_(music) {}

std::int32_t SoftwareDirectX::TickCount() { return static_cast<std::int32_t>(pacing_->Now()); }

std::unique_ptr<DirectDrawBackend> SoftwareDirectX::DirectDrawCreate(const std::string& guid) {
  if (!guid.empty()) throw PlatformError(dderr::kInvalidParams, "Unknown display driver");
  // The object gets its own copy of the record function but shares the pacing, so HoldPictureUntil
  // still reaches its primary surface.
  return std::make_unique<SoftwareDirectDraw>(display_, pacing_, record_);
}

}  // namespace vortamis
