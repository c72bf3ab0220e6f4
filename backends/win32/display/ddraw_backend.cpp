#include "backends/win32/display/ddraw_backend.h"

#include <utility>

#include "backends/win32/com_ref.h"
#include "backends/win32/display/ddraw_surface.h"
#include "backends/win32/display/monitor_covers.h"
#include "backends/win32/entry_point.h"
#include "backends/win32/win32_os.h"

namespace vortamis {
namespace {

using DirectDrawCreateExFunction = HRESULT(WINAPI*)(GUID*, void**, REFIID, IUnknown*);

// Our description carries the platform's flag values; only the layout differs.
::DDSURFACEDESC2 ToPlatform(const vortamis::DDSURFACEDESC2& desc) {
  ::DDSURFACEDESC2 real{};
  // DirectDraw checks this size to tell which structure it was given and refuses a wrong one; the
  // pixel format inside has its own size field for the same reason.
  real.dwSize = sizeof real;
  // The flags tell DirectDraw which of the fields are valid, so all of them can be copied here
  // without asking which ones the caller set.
  real.dwFlags = static_cast<DWORD>(desc.lFlags);
  real.dwWidth = static_cast<DWORD>(desc.lWidth);
  real.dwHeight = static_cast<DWORD>(desc.lHeight);
  real.lPitch = desc.lPitch;
  real.dwBackBufferCount = static_cast<DWORD>(desc.lBackBufferCount);
  real.dwRefreshRate = static_cast<DWORD>(desc.lRefreshRate);
  real.ddsCaps.dwCaps = static_cast<DWORD>(desc.ddsCaps.lCaps);
  real.ddsCaps.dwCaps2 = static_cast<DWORD>(desc.ddsCaps.lCaps2);
  real.ddsCaps.dwCaps3 = static_cast<DWORD>(desc.ddsCaps.lCaps3);
  real.ddsCaps.dwCaps4 = static_cast<DWORD>(desc.ddsCaps.lCaps4);
  real.ddpfPixelFormat.dwSize = sizeof real.ddpfPixelFormat;
  real.ddpfPixelFormat.dwFlags = static_cast<DWORD>(desc.ddpfPixelFormat.lFlags);
  real.ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(desc.ddpfPixelFormat.lRGBBitCount);
  real.ddpfPixelFormat.dwRBitMask = static_cast<DWORD>(desc.ddpfPixelFormat.lRBitMask);
  real.ddpfPixelFormat.dwGBitMask = static_cast<DWORD>(desc.ddpfPixelFormat.lGBitMask);
  real.ddpfPixelFormat.dwBBitMask = static_cast<DWORD>(desc.ddpfPixelFormat.lBBitMask);
  return real;
}

class Win32DirectDraw : public DirectDrawBackend {
 public:
  explicit Win32DirectDraw(std::shared_ptr<IDirectDraw7> direct_draw)
      : direct_draw_(std::move(direct_draw)) {}

  void SetCooperativeLevel(WindowHandle window, std::int32_t flags) override {
    Check(direct_draw_->SetCooperativeLevel(ToHwnd(window), static_cast<DWORD>(flags)),
          "IDirectDraw7::SetCooperativeLevel failed");
    // Reached only when the call succeeded, since Check throws; after a failure the earlier window
    // stays in use.
    window_ = ToHwnd(window);
  }

  void SetDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bpp,
                      std::int32_t refresh_rate, std::int32_t flags) override {
    Check(direct_draw_->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height),
                                       static_cast<DWORD>(bpp), static_cast<DWORD>(refresh_rate),
                                       static_cast<DWORD>(flags)),
          "IDirectDraw7::SetDisplayMode failed");
    // The mode is set on the monitor that holds the window; the others are covered.
    covers_.Cover(window_);
  }

  void RestoreDisplayMode() override {
    // The covers go first, so they are gone even when restoring the mode fails and throws.
    covers_.Uncover();
    Check(direct_draw_->RestoreDisplayMode(), "IDirectDraw7::RestoreDisplayMode failed");
  }

  std::shared_ptr<SurfaceBackend> CreateSurface(const vortamis::DDSURFACEDESC2& desc) override {
    ::DDSURFACEDESC2 real = ToPlatform(desc);
    IDirectDrawSurface7* surface = nullptr;
    Check(direct_draw_->CreateSurface(&real, &surface, nullptr),
          "IDirectDraw7::CreateSurface failed");
    // The new surface comes with one reference, which the ComRef takes over. It is wrapped only
    // after the check, as a failed call yields no surface to own.
    return std::make_shared<Win32Surface>(direct_draw_, ComRef<IDirectDrawSurface7>(surface));
  }

 private:
  std::shared_ptr<IDirectDraw7> direct_draw_;
  // Null until SetCooperativeLevel has succeeded.
  HWND window_ = nullptr;
  // Declared last, so the covers go before the DirectDraw object is released.
  MonitorCovers covers_;
};

}  // namespace

// The count is unsigned and turns negative here after 2^31 ms, about 24.9 days of running, and
// starts again at 0 after about 49.7 days. Differences should therefore be taken in unsigned
// 32-bit arithmetic.
std::int32_t Win32DirectX::TickCount() { return static_cast<std::int32_t>(GetTickCount()); }

std::unique_ptr<DirectDrawBackend> Win32DirectX::DirectDrawCreate(const std::string& guid) {
  if (!guid.empty()) {
    throw PlatformError(static_cast<std::int32_t>(DDERR_INVALIDPARAMS), "Unknown display driver");
  }
  const auto create =
      LoadEntryPoint<DirectDrawCreateExFunction>(L"ddraw.dll", "ddraw.dll", "DirectDrawCreateEx");
  void* object = nullptr;
  Check(create.function(nullptr, &object, IID_IDirectDraw7, nullptr), "DirectDrawCreateEx failed");
  // The library stays loaded as long as the object made from it.
  std::shared_ptr<IDirectDraw7> direct_draw(
      static_cast<IDirectDraw7*>(object),
      [library = create.library](IDirectDraw7* released) { released->Release(); });
  return std::make_unique<Win32DirectDraw>(std::move(direct_draw));
}

}  // namespace vortamis
