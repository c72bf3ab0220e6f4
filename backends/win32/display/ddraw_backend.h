#pragma once

#include <memory>

#include "backends/win32/win32_api.h"

namespace vortamis {

// The DirectX root: the millisecond count and the DirectDraw 7 object. The library is
// loaded at run time, so a machine without it reaches the "DirectX missing" path.
class Win32DirectX : public DirectXBackend {
 public:
  // `music` may be null where the platform has no sound.
  explicit Win32DirectX(MusicSystem* music = nullptr) : music_(music) {}
  std::int32_t TickCount() override;
  std::unique_ptr<DirectDrawBackend> DirectDrawCreate(const std::string& guid) override;
  MusicSystem* Music() override { return music_; }

 private:
  MusicSystem* music_;
};

}  // namespace vortamis
