#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/directx/backend.h"

namespace vortamis {

// Sound and music objects that record what was asked of them.
class NullMusic : public MusicSystem {
 public:
  std::unique_ptr<DirectSoundBackend> DirectSoundCreate(const std::string& guid) override;
  std::unique_ptr<DirectMusicLoaderBackend> DirectMusicLoaderCreate() override;
  std::unique_ptr<DirectMusicPerformanceBackend> DirectMusicPerformanceCreate() override;

  // Set-up.
  bool no_sound_device = false;
  bool no_music_objects = false;
  std::vector<std::string> midi_files;  // the paths that load
  std::function<void(const std::string&)> on_call;  // runs as each call is made; may raise

  // What was done, in order.
  std::vector<std::string> calls;
  int plays = 0;

  void Record(const std::string& call) {
    calls.push_back(call);
    if (on_call) on_call(call);
  }
};

}  // namespace vortamis
