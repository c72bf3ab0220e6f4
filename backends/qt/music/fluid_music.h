#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/directx/backend.h"

namespace vortamis {

// Where the synthesizer's sound goes and which instruments it plays with.
struct FluidOutput {
  // FluidSynth audio drivers, tried in order; the first that opens serves the performance.
  // An empty name is the driver FluidSynth's settings name: its own default, or the one an
  // "audio.driver" setting below makes.
  std::vector<std::string> drivers;
  // FluidSynth settings applied before a driver is opened (a device, an output file, ...).
  std::vector<std::pair<std::string, std::string>> settings;
  // The SoundFont; empty: FluidSynth's default SoundFont setting.
  std::string soundfont;
  // No driver at all: the synthesizer makes sound only when FluidPerformance::Render asks.
  bool rendered_by_caller = false;
  // The FluidSynth library, by its SONAME; empty: the one the program was built with.
  std::string library;

  // The system's default audio output, then the sound server's, for desktops whose ALSA
  // default does not reach it.
  static FluidOutput SystemDefault();
};

class FluidLibrary;

// The sound and music objects on FluidSynth. The objects made here keep what they need
// themselves, so they may outlive this factory. Playback runs on FluidSynth's own threads.
// FluidSynth is loaded by the first of them that needs it, not before.
class FluidMusic : public MusicSystem {
 public:
  explicit FluidMusic(FluidOutput output = FluidOutput::SystemDefault());
  ~FluidMusic() override;

  // Opens the audio output as the performance will, and closes it again; raises when no
  // driver opens or FluidSynth is missing: there is no sound device.
  std::unique_ptr<DirectSoundBackend> DirectSoundCreate(const std::string& guid) override;
  std::unique_ptr<DirectMusicLoaderBackend> DirectMusicLoaderCreate() override;
  std::unique_ptr<DirectMusicPerformanceBackend> DirectMusicPerformanceCreate() override;

 private:
  const std::shared_ptr<const FluidLibrary>& Library();

  FluidOutput output_;
  std::shared_ptr<const FluidLibrary> library_;
};

struct FluidEngine;

// A performance: a synthesizer and its audio driver, made when the port is set.
class FluidPerformance : public DirectMusicPerformanceBackend {
 public:
  FluidPerformance(std::shared_ptr<const FluidLibrary> library, FluidOutput output);
  ~FluidPerformance() override;

  void Init(DirectSoundBackend* sound, WindowHandle window) override;
  void SetPort(std::int32_t port, std::int32_t channel_groups) override;
  void SetMasterAutoDownload(bool on) override;
  std::shared_ptr<DirectMusicSegmentStateBackend> PlaySegment(
      DirectMusicSegmentBackend& segment, std::int32_t flags, std::int32_t start_time) override;

  // Renders `frames` stereo frames, interleaved; only for output rendered by the caller.
  std::vector<std::int16_t> Render(std::int32_t frames);
  std::int32_t Channels() const;
  std::int32_t SampleRate() const;
  // Whether the audio driver is open and renders; it stops once a tune has died away.
  bool Rendering() const;
  // The voices sounding now, as the synthesizer counts them.
  std::int32_t ActiveVoices() const;
  // The SoundFonts loaded now: none while the output rests after a tune.
  std::int32_t SoundFonts() const;

 private:
  FluidEngine& Engine();

  std::shared_ptr<const FluidLibrary> library_;
  FluidOutput output_;
  std::int32_t channels_ = 16;
  std::shared_ptr<FluidEngine> engine_;
};

// A playing tune; it stops when the last reference to it goes. One tune plays at a time:
// when it is over and no voice sounds, or when it goes, the audio output stops; when it is
// over, the SoundFont's samples leave memory too.
class FluidSegmentState : public DirectMusicSegmentStateBackend {
 public:
  FluidSegmentState(std::shared_ptr<FluidEngine> engine, const std::vector<std::uint8_t>& midi);
  ~FluidSegmentState() override;
  FluidSegmentState(const FluidSegmentState&) = delete;
  FluidSegmentState& operator=(const FluidSegmentState&) = delete;

  bool Playing() const;
  // Once the output renders: stops it when the tune has died away.
  void WatchOutput();

 private:
  std::shared_ptr<FluidEngine> engine_;  // outlives the player
  struct Player;
  std::unique_ptr<Player> player_;
};

}  // namespace vortamis
