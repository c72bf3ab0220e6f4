#pragma once

#include <fluidsynth.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "backends/qt/music/fluid_music.h"
#include "platform/directx/types.h"

// What the music objects of fluid_music.h play on: the synthesizer, its audio output, and
// the watch that stops the output once a tune is over.

namespace vortamis {

class FluidLibrary;
class HeldSoundFont;

// Error numbers as DirectSound and DirectMusic give them.
inline constexpr std::int32_t kNotInitialised = static_cast<std::int32_t>(0x88781162u);
inline constexpr std::int32_t kCannotCreate = static_cast<std::int32_t>(0x88781184u);
inline constexpr std::int32_t kNoSoundFont = static_cast<std::int32_t>(0x88781182u);
inline constexpr std::int32_t kInvalidArgument = static_cast<std::int32_t>(0x80070057u);

// A FluidSynth settings object, deleted with this unless released.
struct FluidSettings {
  const FluidLibrary& fluid;
  fluid_settings_t* settings;
  explicit FluidSettings(const FluidLibrary& library);
  ~FluidSettings();
  FluidSettings(const FluidSettings&) = delete;
  FluidSettings& operator=(const FluidSettings&) = delete;
  fluid_settings_t* Release() { return std::exchange(settings, nullptr); }
};

// The settings of `output`; raises for one the synthesizer refuses.
void ApplyOutputSettings(const FluidLibrary& fluid, fluid_settings_t* settings,
                         const FluidOutput& output);
// What playing one tune needs, and no more.
void ApplyPlayingDefaults(const FluidLibrary& fluid, fluid_settings_t* settings);
// Opens the first driver of `output` that works for `synth`; raises, naming the drivers
// tried, when none does. An empty name is the driver that `settings` name before any is
// tried: FluidSynth's own choice unless a setting of `output` made another; a driver is
// tried once.
fluid_audio_driver_t* OpenDriver(const FluidLibrary& fluid, fluid_settings_t* settings,
                                 fluid_synth_t* synth, const FluidOutput& output);

// The synthesizer, its SoundFont and its audio output. The output's thread is the only one
// that renders from the synthesizer and its players, so it is stopped before any of them
// goes. The SoundFont's samples are in memory only while the output renders a tune; the
// file is held open from the moment it is set. An output that does not open or stop in
// time (a sound server that stopped answering) is left behind, and with it everything it
// renders from: the synthesizer, its players and its SoundFont stay for the rest of the
// process, and no output opens again.
struct FluidEngine {
  std::shared_ptr<const FluidLibrary> library;
  const FluidLibrary& fluid;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;

  explicit FluidEngine(std::shared_ptr<const FluidLibrary> loaded);
  ~FluidEngine();
  FluidEngine(const FluidEngine&) = delete;
  FluidEngine& operator=(const FluidEngine&) = delete;

  // The synthesizer reads its SoundFonts through the files this engine holds.
  void ReadHeldSoundFonts();
  // The SoundFont every tune plays with, in place of any set before; it is held open from
  // now on and loads when a tune starts. Raises when it does not open.
  void SetSoundFont(const std::string& path);
  // Raises when the SoundFont's samples do not load, no driver of `output` opens, or an
  // output was left behind.
  void OpenOutput(const FluidOutput& output);
  // Returns once the driver's thread has ended, and nothing renders after that; or, after
  // a bounded wait, with the output left behind.
  void StopOutput();
  // An output did not stop in time: what it renders from must never go.
  bool OutputLeftBehind() const;
  // Once a tune has died away: the output stops and the samples go back to the system
  // until a tune plays again.
  void Rest();
  bool Rendering() const;
  // Every note still held, by a key or by a pedal, goes into its release.
  void ReleaseAll();
  // Every voice ends now, released or not.
  void SilenceAll();

 private:
  void UnloadSoundFont();
  // With output_mutex held.
  void StopDriver();

  mutable std::mutex output_mutex;
  fluid_audio_driver_t* driver = nullptr;
  bool left_behind = false;
  std::string soundfont;
  std::shared_ptr<HeldSoundFont> held_soundfont;
  int soundfont_id = FLUID_FAILED;
};

// A player and the watch that stops the audio output once the tune has died away: its last
// event passed, what it left held released, no voice sounding (or the release cut short
// after its time), and the reverb's tail given its time.
struct FluidTune {
  FluidEngine& engine;
  const FluidLibrary& fluid;
  fluid_player_t* player = nullptr;
  std::atomic<bool> ended{false};

  explicit FluidTune(FluidEngine& owner);
  ~FluidTune();
  FluidTune(const FluidTune&) = delete;
  FluidTune& operator=(const FluidTune&) = delete;

  void StartWatch();

 private:
  // The player is done, or it has passed the tick of the tune's last event; it may wait
  // on for voices that still sound.
  bool PastTheLastEvent() const;
  void Watch();

  std::mutex watch_mutex;
  std::condition_variable wake;
  bool leaving = false;
  std::thread watch;
};

}  // namespace vortamis
