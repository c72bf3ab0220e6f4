#pragma once

#include <cstdint>
#include <functional>
#include <future>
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
  // Takes the one line that says why a tune cannot play; none: the line is dropped.
  std::function<void(const std::string& line)> report;
  // FluidSynth's and ALSA's own messages go to standard error as they print them;
  // otherwise they are dropped.
  bool library_log = false;

  // The system's default audio output, then the sound server's, for desktops whose ALSA
  // default does not reach it; the line on standard error, and the libraries' own lines
  // too where the environment asks for them (VORTAMIS_MUSIC_LOG=1).
  static FluidOutput SystemDefault();
};

class FluidLibrary;

// Why a tune cannot play, said once: what fails after the first failure follows from it.
class SilenceReport {
 public:
  explicit SilenceReport(std::function<void(const std::string& line)> line)
      : line_(std::move(line)) {}
  // `reason` names the file, SoundFont, library or output and what to do about it.
  void Say(const std::string& reason);

 private:
  std::function<void(const std::string& line)> line_;
  bool said_ = false;
};

// The sound and music objects on FluidSynth. The objects made here keep what they need
// themselves, so they may outlive this factory. Playback runs on FluidSynth's own threads.
// FluidSynth is loaded by the first of them that needs it, not before; the audio output
// opens only for a tune that has loaded, and stops once that tune has died away.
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
  std::shared_ptr<SilenceReport> report_;
  std::shared_ptr<const FluidLibrary> library_;
  // Ready once the sound device's probe has closed its output.
  std::shared_future<void> probe_closed_;
};

struct FluidEngine;
struct FluidTune;

// A performance: a synthesizer made when the port is set, and its audio driver, opened
// when a tune starts.
class FluidPerformance : public DirectMusicPerformanceBackend {
 public:
  // `probe_closed`: ready once the sound device's probe has closed its output, if any.
  FluidPerformance(std::shared_ptr<const FluidLibrary> library, FluidOutput output,
                   std::shared_ptr<SilenceReport> report, std::shared_future<void> probe_closed);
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
  void FindSoundFont();

  std::shared_ptr<const FluidLibrary> library_;
  FluidOutput output_;
  std::shared_ptr<SilenceReport> report_;
  std::shared_future<void> probe_closed_;
  std::int32_t channels_ = 16;
  std::shared_ptr<FluidEngine> engine_;
};

// A playing tune; it stops when the last reference to it goes. One tune plays at a time.
// Once its last event has passed, the notes still held are released; once no voice sounds
// (or the release has had its time), or when the tune goes, the audio output stops; when
// it is over, the SoundFont's samples leave memory too.
class FluidSegmentState : public DirectMusicSegmentStateBackend {
 public:
  // `path`: where the tune was read from, to name it when it cannot play.
  FluidSegmentState(std::shared_ptr<FluidEngine> engine, const std::string& path,
                    const std::vector<std::uint8_t>& midi);
  ~FluidSegmentState() override;
  FluidSegmentState(const FluidSegmentState&) = delete;
  FluidSegmentState& operator=(const FluidSegmentState&) = delete;

  // Until its last event has passed.
  bool Playing() const;
  // Once the output renders: stops it when the tune has died away.
  void WatchOutput();

 private:
  std::shared_ptr<FluidEngine> engine_;  // outlives the tune's player
  std::unique_ptr<FluidTune> tune_;
};

}  // namespace vortamis
