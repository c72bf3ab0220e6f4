/*
 * Wraps one IDirectDrawSurface7 so that its 16-bit pixels can be locked, written on, copied,
 * flipped and followed to attached surfaces. The constructor reads size and colour masks once;
 * Lock reads them again from the description of the locked memory, with its address and pitch.
 * Results go to Check along with a text naming the call, while BltFast hands its HRESULT back to
 * the caller. A buffer from Lock is to be used only until Unlock.
 */
#include "backends/win32/display/ddraw_surface.h"

#include <utility>

#include "backends/win32/display/text.h"

namespace vortamis {

// Both common layouts pass, 5-6-5 (masks F800, 07E0, 001F) and 5-5-5 (7C00, 03E0, 001F), so users
// of the result must go by the masks. With 16 bits a pixel the casts lose nothing.
PixelFormat SixteenBitFormat(const ::DDPIXELFORMAT& format) {
  if (!(format.dwFlags & DDPF_RGB) || format.dwRGBBitCount != 16) {
    throw PlatformError(static_cast<std::int32_t>(DDERR_INVALIDPIXELFORMAT),
                        "Not a 16-bit RGB surface");
  }
  return PixelFormat{static_cast<std::uint16_t>(format.dwRBitMask),
                     static_cast<std::uint16_t>(format.dwGBitMask),
                     static_cast<std::uint16_t>(format.dwBBitMask)};
}

Win32Surface::Win32Surface(std::shared_ptr<IDirectDraw7> owner,
                           ComRef<IDirectDrawSurface7> surface)
    : owner_(std::move(owner)), surface_(std::move(surface)) {
  ::DDSURFACEDESC2 desc{};
  // DirectDraw tells the structure's version by its size and refuses the call when it is not set.
  desc.dwSize = sizeof desc;
  Check(surface_->GetSurfaceDesc(&desc), "IDirectDrawSurface7::GetSurfaceDesc failed");
  width_ = static_cast<std::int32_t>(desc.dwWidth);
  height_ = static_cast<std::int32_t>(desc.dwHeight);
  format_ = SixteenBitFormat(desc.ddpfPixelFormat);
}

PixelBuffer Win32Surface::Lock() {
  ::DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  Check(surface_->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), "IDirectDrawSurface7::Lock failed");
  PixelBuffer pixels;
  pixels.bits = static_cast<std::uint8_t*>(desc.lpSurface);
  pixels.width = static_cast<std::int32_t>(desc.dwWidth);
  pixels.height = static_cast<std::int32_t>(desc.dwHeight);
  // The pitch is the distance in bytes between rows and may be more than two bytes times the
  // width, so rows must be stepped by it.
  pixels.pitch_bytes = static_cast<std::int32_t>(desc.lPitch);
  try {
    pixels.format = SixteenBitFormat(desc.ddpfPixelFormat);
  } catch (const PlatformError&) {
    // The caller gets no buffer and so will not call Unlock; without this the surface would stay
    // locked.
    surface_->Unlock(nullptr);
    throw;
  }
  return pixels;
}

// The whole surface was locked, so the whole surface is unlocked.
void Win32Surface::Unlock(const vortamis::RECT& /*changed*/) {
  Check(surface_->Unlock(nullptr), "IDirectDrawSurface7::Unlock failed");
}

void Win32Surface::DrawText(std::int32_t x, std::int32_t y, const std::string& text,
                            std::int32_t color) {
  HDC dc = nullptr;
  // The surface stays locked for GDI from GetDC until ReleaseDC, so no Lock or blit of it belongs
  // in between.
  Check(surface_->GetDC(&dc), "IDirectDrawSurface7::GetDC failed");
  SetBkMode(dc, TRANSPARENT);
  // Our colours and COLORREF share one layout: red + 256 green + 65536 blue.
  SetTextColor(dc, static_cast<COLORREF>(color));
  const std::wstring wide = Utf8ToWide(text);
  TextOutW(dc, x, y, wide.c_str(), static_cast<int>(wide.size()));
  Check(surface_->ReleaseDC(dc), "IDirectDrawSurface7::ReleaseDC failed");
}

std::int32_t Win32Surface::BltFast(std::int32_t x, std::int32_t y, SurfaceBackend& source,
                                   const vortamis::RECT& source_rect) {
  // Only another Win32Surface has a DirectDraw surface to copy from; a source of another kind is
  // answered with an error code, not an exception.
  auto* real_source = dynamic_cast<Win32Surface*>(&source);
  if (real_source == nullptr) return static_cast<std::int32_t>(DDERR_INVALIDPARAMS);
  ::RECT rect{source_rect.Left, source_rect.Top, source_rect.Right, source_rect.Bottom};
  return static_cast<std::int32_t>(surface_->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y),
                                                     real_source->surface_.get(), &rect,
                                                     DDBLTFAST_WAIT));
}

void Win32Surface::Flip() {
  Check(surface_->Flip(nullptr, DDFLIP_WAIT), "IDirectDrawSurface7::Flip failed");
  if (!pacer_) {
    DWORD refresh_hz = 0;
    // Zero stands for an unknown rate, which FlipPacer replaces with 60 Hz.
    if (FAILED(owner_->GetMonitorFrequency(&refresh_hz))) refresh_hz = 0;
    pacer_ = std::make_unique<FlipPacer>(refresh_hz);
  }
  pacer_->AfterFlip();
}

std::shared_ptr<SurfaceBackend> Win32Surface::GetAttachedSurface(const vortamis::DDSCAPS2& caps) {
  ::DDSCAPS2 real_caps{};
  real_caps.dwCaps = static_cast<DWORD>(caps.lCaps);
  real_caps.dwCaps2 = static_cast<DWORD>(caps.lCaps2);
  real_caps.dwCaps3 = static_cast<DWORD>(caps.lCaps3);
  real_caps.dwCaps4 = static_cast<DWORD>(caps.lCaps4);
  IDirectDrawSurface7* attached = nullptr;
  Check(surface_->GetAttachedSurface(&real_caps, &attached),
        "IDirectDrawSurface7::GetAttachedSurface failed");
  // Each call makes a new wrapper, which reads its own size and format and shares the DirectDraw
  // object.
  return std::make_shared<Win32Surface>(owner_, ComRef<IDirectDrawSurface7>(attached));
}

}  // namespace vortamis
