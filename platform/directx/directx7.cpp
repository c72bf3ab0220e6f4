/*
 * Gives callers reference-like DirectX objects that check they are set and then forward to a
 * platform backend. DirectX7 is the root: it creates the DirectDraw7 object, which creates
 * surfaces, and it reaches the sound and music objects through the backend's MusicSystem. Shapes
 * are drawn here in software, in one cycle of lock, rasterise and unlock, while text, copies and
 * flips go straight to the surface backend. Colours live in a State shared by all copies of a
 * surface object, so setting one through a copy affects the others.
 */
#include "platform/directx/directx7.h"

#include <utility>

#include "platform/error.h"

namespace vortamis {
namespace {

// Shared by the surface and DirectDraw7 checks, so a call on a default-constructed object raises a
// PlatformError instead of dereferencing null.
[[noreturn]] void ThrowNotSet() {
  throw PlatformError(error_number::kObjectNotSet, "Object variable not set");
}

// Unlocks on every path, so a failed draw never leaves a surface locked.
class LockedPixels {
 public:
  // If Lock raises, the object was never constructed and its destructor does not run, so Unlock is
  // called just for a lock that succeeded.
  explicit LockedPixels(SurfaceBackend& backend) : backend_(backend), pixels_(backend.Lock()) {}
  ~LockedPixels() { backend_.Unlock(changed_); }
  LockedPixels(const LockedPixels&) = delete;
  LockedPixels& operator=(const LockedPixels&) = delete;

  const PixelBuffer& Pixels() const { return pixels_; }
  // Has to be called before the scope ends, since the destructor reports this rectangle. When
  // drawing throws first, the empty default is reported.
  void Changed(const RECT& rect) { changed_ = rect; }

 private:
  SurfaceBackend& backend_;
  PixelBuffer pixels_;
  RECT changed_{};
};

}  // namespace

// Each call makes a new State with both colours at 0, which is black. Copying the resulting object
// shares that State instead.
DirectDrawSurface7::DirectDrawSurface7(std::shared_ptr<SurfaceBackend> backend)
    : state_(std::make_shared<State>(State{std::move(backend)})) {}

DirectDrawSurface7::State& DirectDrawSurface7::Checked() const {
  if (!state_) ThrowNotSet();
  return *state_;
}

SurfaceBackend& DirectDrawSurface7::Backend() const { return *Checked().backend; }

DirectDrawSurface7 DirectDrawSurface7::GetAttachedSurface(const DDSCAPS2& caps) {
  // The attached surface gets its own State, so colours set on this surface do not carry over to
  // it and must be set there separately.
  return DirectDrawSurface7(Backend().GetAttachedSurface(caps));
}

void DirectDrawSurface7::GetSurfaceDesc(DDSURFACEDESC2& desc) {
  SurfaceBackend& backend = Backend();
  const PixelFormat format = backend.Format();
  desc.lFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.lWidth = backend.Width();
  desc.lHeight = backend.Height();
  desc.ddpfPixelFormat.lFlags = DDPF_RGB;
  // Fixed at 16 because PixelBuffer holds 16-bit pixels. The masks tell a caller which 16-bit
  // layout is in use, for example a green mask of 0x07E0 for 565 or 0x03E0 for 555.
  desc.ddpfPixelFormat.lRGBBitCount = 16;
  desc.ddpfPixelFormat.lRBitMask = format.red_mask;
  desc.ddpfPixelFormat.lGBitMask = format.green_mask;
  desc.ddpfPixelFormat.lBBitMask = format.blue_mask;
}

void DirectDrawSurface7::SetForeColor(std::int32_t color) { Checked().fore_color = color; }
void DirectDrawSurface7::SetFillColor(std::int32_t color) { Checked().fill_color = color; }

// Runs one drawing step under a lock. `draw` receives the pixels and both colours already
// converted to the surface's format, and returns the rectangle it changed, which reaches Unlock
// when `locked` goes out of scope.
template <typename Draw>
void DirectDrawSurface7::Paint(Draw&& draw) {
  State& state = Checked();
  LockedPixels locked(*state.backend);
  const PixelFormat format = locked.Pixels().format;
  locked.Changed(draw(locked.Pixels(), ColorToPixel(state.fore_color, format),
                      ColorToPixel(state.fill_color, format)));
}

void DirectDrawSurface7::DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                  std::int32_t y2) {
  Paint([&](const PixelBuffer& pixels, std::uint16_t fore, std::uint16_t) {
    return RasterLine(pixels, x1, y1, x2, y2, fore);
  });
}

void DirectDrawSurface7::DrawBox(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                 std::int32_t y2) {
  // The row buffers are taken from the shared State so that their storage is reused by the next
  // box. RasterBox refills them on each visible box, so nothing in them carries meaning between
  // calls.
  BoxRows& rows = Checked().box_rows;
  Paint([&](const PixelBuffer& pixels, std::uint16_t fore, std::uint16_t fill) {
    return RasterBox(pixels, x1, y1, x2, y2, fore, fill, rows);
  });
}

void DirectDrawSurface7::DrawEllipse(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                     std::int32_t y2) {
  Paint([&](const PixelBuffer& pixels, std::uint16_t fore, std::uint16_t fill) {
    return RasterEllipse(pixels, x1, y1, x2, y2, fore, fill);
  });
}

void DirectDrawSurface7::DrawText(std::int32_t x, std::int32_t y, const std::string& text,
                                  bool /*at_current_position*/) {
  // Text skips Paint: the backend draws it itself, so no lock is held here and the colour is
  // passed unconverted, as red + 256 * green + 65536 * blue.
  State& state = Checked();
  state.backend->DrawText(x, y, text, state.fore_color);
}

std::int32_t DirectDrawSurface7::BltFast(std::int32_t x, std::int32_t y,
                                         DirectDrawSurface7& source, const RECT& source_rect,
                                         std::int32_t /*flags: the copy always waits*/) {
  // Both surfaces are checked, so an empty source raises just as an empty target does. A failed
  // copy is reported by the returned status.
  return Backend().BltFast(x, y, source.Backend(), source_rect);
}

void DirectDrawSurface7::Flip(DirectDrawSurface7* target, std::int32_t /*flags*/) {
  // Only the null target is accepted, which leaves the choice of the next surface to the backend.
  // Anything else raises before the picture changes.
  if (target != nullptr) {
    throw PlatformError(dderr::kInvalidParams, "Flip to a chosen surface is not supported");
  }
  Backend().Flip();
}

DirectDraw7::DirectDraw7(std::shared_ptr<DirectDrawBackend> backend)
    : backend_(std::move(backend)) {}

DirectDrawBackend& DirectDraw7::Checked() const {
  if (!backend_) ThrowNotSet();
  return *backend_;
}

void DirectDraw7::SetCooperativeLevel(WindowHandle window, std::int32_t flags) {
  Checked().SetCooperativeLevel(window, flags);
}

void DirectDraw7::SetDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bpp,
                                 std::int32_t refresh_rate, std::int32_t flags) {
  Checked().SetDisplayMode(width, height, bpp, refresh_rate, flags);
}

void DirectDraw7::RestoreDisplayMode() { Checked().RestoreDisplayMode(); }

DirectDrawSurface7 DirectDraw7::CreateSurface(DDSURFACEDESC2& desc) {
  return DirectDrawSurface7(Checked().CreateSurface(desc));
}

// The backend must not be null: unlike the objects created from it, this class calls through the
// pointer without a check.
DirectX7::DirectX7(std::unique_ptr<DirectXBackend> backend) : backend_(std::move(backend)) {}

DirectDraw7 DirectX7::DirectDrawCreate(const std::string& guid) {
  return DirectDraw7(backend_->DirectDrawCreate(guid));
}

std::int32_t DirectX7::TickCount() { return backend_->TickCount(); }

void DirectX7::HoldPictureUntil(std::int32_t tick) { backend_->HoldPictureUntil(tick); }

namespace {

// Turns a platform without music into a kUnavailable error that a caller can catch and carry on
// from. The reference is borrowed, so the backend keeps ownership of the MusicSystem.
MusicSystem& MusicOf(DirectXBackend& backend) {
  MusicSystem* music = backend.Music();
  if (music == nullptr) {
    throw PlatformError(error_number::kUnavailable, "No sound or music on this platform");
  }
  return *music;
}

}  // namespace

DirectSound DirectX7::DirectSoundCreate(const std::string& guid) {
  // The backend's unique_ptr becomes a shared_ptr here, so copies of the returned object refer to
  // the same sound device object.
  return DirectSound(MusicOf(*backend_).DirectSoundCreate(guid));
}

DirectMusicLoader DirectX7::DirectMusicLoaderCreate() {
  return DirectMusicLoader(MusicOf(*backend_).DirectMusicLoaderCreate());
}

DirectMusicPerformance DirectX7::DirectMusicPerformanceCreate() {
  return DirectMusicPerformance(MusicOf(*backend_).DirectMusicPerformanceCreate());
}

}  // namespace vortamis
