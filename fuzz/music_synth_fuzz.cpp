#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "backends/qt/music/fluid_music.h"
#include "platform/error.h"

// Any bytes, played as a run plays its tune: the loader's check, then FluidSynth's own
// player and synthesizer with the system's General MIDI SoundFont, rendered without a
// device for the tune's first second. Whatever the check lets through must play, or be
// refused by the synthesizer, without taking anything out of bounds.

namespace {

using namespace vortamis;

constexpr int kBlocks = 4;
constexpr std::int32_t kBlockFrames = 11025;  // a quarter second at FluidSynth's rate

const std::string& TunePath() {
  static const std::string path = [] {
    std::string made = "/tmp/vortamis-music-fuzz-" + std::to_string(getpid()) + ".mid";
    std::atexit([] { std::remove(TunePath().c_str()); });
    return made;
  }();
  return path;
}

FluidMusic& Music() {
  static FluidMusic music([] {
    FluidOutput output;
    output.rendered_by_caller = true;
    return output;
  }());
  return music;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(TunePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    const auto segment = Music().DirectMusicLoaderCreate()->LoadSegment(TunePath());
    const auto created = Music().DirectMusicPerformanceCreate();
    auto& performance = static_cast<FluidPerformance&>(*created);
    performance.SetPort(-1, 80);  // as the saver sets it: every channel FluidSynth has
    try {
      performance.SetMasterAutoDownload(true);
    } catch (const PlatformError&) {
      // No SoundFont installed: the player and the synthesizer still take every event.
    }
    const auto state = performance.PlaySegment(*segment, 0, 0);
    for (int block = 0; block < kBlocks; ++block) performance.Render(kBlockFrames);
  } catch (const PlatformError&) {
  }
  return 0;
}
