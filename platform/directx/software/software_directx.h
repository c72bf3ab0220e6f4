#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/directx/backend.h"
#include "platform/directx/software/display.h"
#include "platform/directx/software/frame_pacing.h"

namespace vortamis {

// The DirectX objects on our own 16-bit memory surfaces, shown through a SoftwareDisplay.
// Serves every platform that has no DirectDraw of its own, and the tests.
class SoftwareDirectX : public DirectXBackend {
 public:
  using Clock = std::function<std::uint32_t()>;  // milliseconds, wrapping

  // `music` may be null where the platform has no sound.
  SoftwareDirectX(SoftwareDisplay& display, Clock clock, MusicSystem* music = nullptr);

  std::int32_t TickCount() override;
  std::unique_ptr<DirectDrawBackend> DirectDrawCreate(const std::string& guid) override;
  MusicSystem* Music() override { return music_; }
  void HoldPictureUntil(std::int32_t tick) override { pacing_->HoldUntil(tick); }

 private:
  SoftwareDisplay& display_;
  std::shared_ptr<FramePacing> pacing_;
  MusicSystem* music_;
};

// Milliseconds since an arbitrary start, from the monotonic clock, as a wrapping count.
std::uint32_t MonotonicMilliseconds();

}  // namespace vortamis
