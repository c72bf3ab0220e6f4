#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/directx/backend.h"
#include "platform/directx/software/display.h"
#include "platform/directx/software/frame_pacing.h"

namespace vortamis {

// A DirectDraw call with the arguments it was made with, for tests to check.
struct DirectDrawCall {
  std::string name;
  std::vector<std::int64_t> arguments;
  DDSURFACEDESC2 desc;  // CreateSurface's description
};
using DirectDrawRecord = std::function<void(const DirectDrawCall&)>;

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
  // Each DirectDraw call of objects made from now on is handed to `record` as it is made.
  void RecordCalls(DirectDrawRecord record) { record_ = std::move(record); }
  void HoldPictureUntil(std::int32_t tick) override { pacing_->HoldUntil(tick); }

 private:
  SoftwareDisplay& display_;
  std::shared_ptr<FramePacing> pacing_;
  MusicSystem* music_;
  DirectDrawRecord record_;
};

}  // namespace vortamis
