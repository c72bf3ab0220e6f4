/*
 * Refuses each of the three music objects with the no-driver error that a failed FluidSynth load
 * also raises, so a caller can treat a second instance like a machine without sound.
 */
#include "backends/qt/music/silent_music.h"

#include <cstdint>

#include "platform/directx/types.h"
#include "platform/error.h"

namespace vortamis {
std::unique_ptr<DirectSoundBackend> SilentMusic::DirectSoundCreate(const std::string&) {
  throw PlatformError(dserr::kNoDriver, "Another instance plays the music");
}

std::unique_ptr<DirectMusicLoaderBackend> SilentMusic::DirectMusicLoaderCreate() {
  throw PlatformError(dserr::kNoDriver, "Another instance plays the music");
}

std::unique_ptr<DirectMusicPerformanceBackend> SilentMusic::DirectMusicPerformanceCreate() {
  throw PlatformError(dserr::kNoDriver, "Another instance plays the music");
}

}  // namespace vortamis
