#pragma once

#include <memory>
#include <string>

#include "backends/win32/win32_api.h"

namespace vortamis {

// The sound and music objects on DirectSound and DirectMusic. COM is set up for the
// user-interface thread that makes this, and kept until it goes; every object made here
// must be gone by then (the forms go before the runtime that owns this).
class DirectMusicSystem : public MusicSystem {
 public:
  DirectMusicSystem();
  ~DirectMusicSystem() override;
  DirectMusicSystem(const DirectMusicSystem&) = delete;
  DirectMusicSystem& operator=(const DirectMusicSystem&) = delete;

  std::unique_ptr<DirectSoundBackend> DirectSoundCreate(const std::string& guid) override;
  std::unique_ptr<DirectMusicLoaderBackend> DirectMusicLoaderCreate() override;
  std::unique_ptr<DirectMusicPerformanceBackend> DirectMusicPerformanceCreate() override;

 private:
  HRESULT com_;  // the result of CoInitialize; COM is left set up only when it succeeded
};

}  // namespace vortamis
