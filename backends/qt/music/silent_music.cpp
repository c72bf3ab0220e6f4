#include "backends/qt/music/silent_music.h"

#include <cstdint>

#include "platform/error.h"

namespace vortamis {
namespace {

// DSERR_NODRIVER, as FluidMusic raises when no audio output opens.
constexpr std::int32_t kNoDriver = static_cast<std::int32_t>(0x88780078u);

}  // namespace

std::unique_ptr<DirectSoundBackend> SilentMusic::DirectSoundCreate(const std::string&) {
  throw PlatformError(kNoDriver, "Another instance plays the music");
}

std::unique_ptr<DirectMusicLoaderBackend> SilentMusic::DirectMusicLoaderCreate() {
  throw PlatformError(kNoDriver, "Another instance plays the music");
}

std::unique_ptr<DirectMusicPerformanceBackend> SilentMusic::DirectMusicPerformanceCreate() {
  throw PlatformError(kNoDriver, "Another instance plays the music");
}

}  // namespace vortamis
