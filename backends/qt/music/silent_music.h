#pragma once

#include <memory>
#include <string>

#include "platform/directx/backend.h"

namespace vortamis {

// The music system of an instance that may not play: it has no sound device.
class SilentMusic : public MusicSystem {
 public:
  std::unique_ptr<DirectSoundBackend> DirectSoundCreate(const std::string& guid) override;
  std::unique_ptr<DirectMusicLoaderBackend> DirectMusicLoaderCreate() override;
  std::unique_ptr<DirectMusicPerformanceBackend> DirectMusicPerformanceCreate() override;
};

}  // namespace vortamis
