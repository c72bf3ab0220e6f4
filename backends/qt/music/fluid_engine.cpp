#include "backends/qt/music/fluid_engine.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "backends/qt/music/bounded_driver.h"
#include "backends/qt/music/fluid_library.h"
#include "backends/qt/music/held_soundfont.h"
#include "platform/error.h"

namespace vortamis {
namespace {

// How often a playing tune is looked at; how long the voices still sounding when its last
// event has passed may take to die away before they are cut; and how long the output goes
// on after the last voice has ended, for the reverb's tail.
constexpr std::chrono::milliseconds kWatchPeriod{100};
constexpr std::chrono::milliseconds kReleaseLimit{1000};
constexpr std::chrono::milliseconds kReverbTail{500};

// Controllers that hold notes past their note-off: sustain and sostenuto.
constexpr int kHoldingPedals[] = {64, 66};

std::string Listed(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

[[noreturn]] void NoOutput(const std::vector<std::string>& tried) {
  const std::string drivers = tried.empty() ? "no audio driver named" : "tried " + Listed(tried);
  throw PlatformError(dserr::kNoDriver, "no audio output opens (" + drivers +
                                     "): check that the sound server runs and a sound device "
                                     "is there");
}

// The type FluidSynth has on record for the name picks the setter. An unknown name matches no
// case, leaves status at FLUID_FAILED and is refused like a bad value.
void Apply(const FluidLibrary& fluid, fluid_settings_t* settings, const std::string& name,
           const std::string& value) {
  int status = FLUID_FAILED;
  switch (fluid.fluid_settings_get_type(settings, name.c_str())) {
    case FLUID_INT_TYPE:
      status = fluid.fluid_settings_setint(settings, name.c_str(), std::atoi(value.c_str()));
      break;
    case FLUID_NUM_TYPE:
      status = fluid.fluid_settings_setnum(settings, name.c_str(), std::atof(value.c_str()));
      break;
    case FLUID_STR_TYPE:
      status = fluid.fluid_settings_setstr(settings, name.c_str(), value.c_str());
      break;
    default:
      break;
  }
  if (status != FLUID_OK) {
    throw PlatformError(kInvalidArgument,
                        "the synthesizer refuses the setting " + name + "=" + value);
  }
}

}  // namespace

FluidSettings::FluidSettings(const FluidLibrary& library)
    : fluid(library), settings(library.new_fluid_settings()) {
  if (!settings) throw PlatformError(kCannotCreate, "no synthesizer settings can be made");
}

FluidSettings::~FluidSettings() {
  if (settings) fluid.delete_fluid_settings(settings);
}

void ApplyOutputSettings(const FluidLibrary& fluid, fluid_settings_t* settings,
                         const FluidOutput& output) {
  for (const auto& [name, value] : output.settings) Apply(fluid, settings, name, value);
}

// The rendering on the driver's one thread, only the samples of the instruments the tune
// selects in memory (where this FluidSynth can load them on demand), and no reset when the
// tune ends, which would cut its last release short.
void ApplyPlayingDefaults(const FluidLibrary& fluid, fluid_settings_t* settings) {
  fluid.fluid_settings_setint(settings, "synth.cpu-cores", 1);
  // Asking for the type doubles as a test that this FluidSynth knows the setting at all.
  if (fluid.fluid_settings_get_type(settings, "synth.dynamic-sample-loading") == FLUID_INT_TYPE) {
    fluid.fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
  }
  fluid.fluid_settings_setint(settings, "player.reset-synth", 0);
}

fluid_audio_driver_t* OpenDriver(const FluidLibrary& fluid, fluid_settings_t* settings,
                                 fluid_synth_t* synth, const FluidOutput& output) {
  std::string named;
  char* value = nullptr;
  // Read before the loop, since each attempt overwrites audio.driver and an empty name would then
  // mean the last one tried. With the names "" and "alsa" and a setting of "alsa", alsa is tried
  // once.
  if (fluid.fluid_settings_dupstr(settings, "audio.driver", &value) == FLUID_OK && value) {
    named = value;
    fluid.fluid_free(value);
  }
  std::vector<std::string> tried;
  for (std::string driver : output.drivers) {
    if (driver.empty()) driver = named;
    if (driver.empty() || std::find(tried.begin(), tried.end(), driver) != tried.end()) continue;
    tried.push_back(driver);
    if (fluid.fluid_settings_setstr(settings, "audio.driver", driver.c_str()) != FLUID_OK) continue;
    if (fluid_audio_driver_t* opened = fluid.new_fluid_audio_driver(settings, synth)) return opened;
  }
  NoOutput(tried);
}

FluidEngine::FluidEngine(std::shared_ptr<const FluidLibrary> loaded)
    : library(std::move(loaded)), fluid(*library) {}

FluidEngine::~FluidEngine() {
  StopOutput();
  if (left_behind) {
    // The stuck output's thread may still render and read samples: the synthesizer, its
    // settings and the held file are never freed.
    new std::shared_ptr<HeldSoundFont>(std::move(held_soundfont));
    return;
  }
  if (synth) fluid.delete_fluid_synth(synth);
  if (settings) fluid.delete_fluid_settings(settings);
}

void FluidEngine::ReadHeldSoundFonts() {
  if (!ReadThroughHeldSoundFonts(fluid, settings, synth)) {
    throw PlatformError(kCannotCreate, "no SoundFont loader can be made");
  }
}

void FluidEngine::SetSoundFont(const std::string& path) {
  std::shared_ptr<HeldSoundFont> held = HeldSoundFont::Open(path);
  if (!held) throw PlatformError(kNoSoundFont, "the SoundFont " + path + " cannot be read");
  const std::lock_guard lock(output_mutex);
  UnloadSoundFont();
  soundfont = path;
  held_soundfont = std::move(held);
}

void FluidEngine::OpenOutput(const FluidOutput& output) {
  const std::lock_guard lock(output_mutex);
  if (left_behind) {
    throw PlatformError(dserr::kNoDriver,
                        "the audio output does not answer: check that the sound server runs");
  }
  if (!soundfont.empty() && soundfont_id == FLUID_FAILED) {
    soundfont_id = fluid.fluid_synth_sfload(synth, soundfont.c_str(), 1);
    if (soundfont_id == FLUID_FAILED) {
      throw PlatformError(kNoSoundFont, "the SoundFont " + soundfont +
                                            " is damaged and does not load: install it again");
    }
  }
  if (!driver && !output.rendered_by_caller) {
    driver = OpenDriverWithin(library, settings, synth, output, left_behind);
  }
}

void FluidEngine::StopOutput() {
  const std::lock_guard lock(output_mutex);
  StopDriver();
}

bool FluidEngine::OutputLeftBehind() const {
  const std::lock_guard lock(output_mutex);
  return left_behind;
}

void FluidEngine::StopDriver() {
  if (driver && !StopDriverWithin(fluid, std::exchange(driver, nullptr))) left_behind = true;
}

void FluidEngine::Rest() {
  const std::lock_guard lock(output_mutex);
  StopDriver();
  if (left_behind) return;
  UnloadSoundFont();
  // The samples were many small blocks; without a trim the allocator keeps their pages.
  malloc_trim(0);
}

bool FluidEngine::Rendering() const {
  const std::lock_guard lock(output_mutex);
  return driver != nullptr;
}

// All-notes-off alone would leave notes sounding that a lowered pedal holds, so both pedals are
// lifted as well.
void FluidEngine::ReleaseAll() {
  const int channels = fluid.fluid_synth_count_midi_channels(synth);
  for (int channel = 0; channel < channels; ++channel) {
    for (int pedal : kHoldingPedals) fluid.fluid_synth_cc(synth, channel, pedal, 0);
    fluid.fluid_synth_all_notes_off(synth, channel);
  }
}

void FluidEngine::SilenceAll() {
  const int channels = fluid.fluid_synth_count_midi_channels(synth);
  for (int channel = 0; channel < channels; ++channel) {
    fluid.fluid_synth_all_sounds_off(synth, channel);
  }
}

// The caller holds output_mutex. Resetting the id makes a second call harmless and tells
// OpenOutput to load the font again.
void FluidEngine::UnloadSoundFont() {
  if (soundfont_id == FLUID_FAILED) return;
  fluid.fluid_synth_sfunload(synth, std::exchange(soundfont_id, FLUID_FAILED), 1);
}

FluidTune::FluidTune(FluidEngine& owner) : engine(owner), fluid(owner.fluid) {}

FluidTune::~FluidTune() {
  if (watch.joinable()) {
    {
      const std::lock_guard lock(watch_mutex);
      leaving = true;
    }
    wake.notify_one();
    watch.join();
  }
  if (!player) return;
  // A player must not go while the synthesizer renders from it.
  engine.StopOutput();
  if (!engine.OutputLeftBehind()) fluid.delete_fluid_player(player);
}

// The player must be set by now. Call this once per tune: assigning over a thread that is still
// joinable terminates the program.
void FluidTune::StartWatch() { watch = std::thread([this] { Watch(); }); }

bool FluidTune::PastTheLastEvent() const {
  if (fluid.fluid_player_get_status(player) == FLUID_PLAYER_DONE) return true;
  const int total_ticks = fluid.fluid_player_get_total_ticks(player);
  // Without the test for a positive total, a player that reports 0 ticks would count as finished
  // at tick 0.
  return total_ticks > 0 && fluid.fluid_player_get_current_tick(player) >= total_ticks;
}

void FluidTune::Watch() {
  std::unique_lock lock(watch_mutex);
  std::chrono::milliseconds since_end_ms{0};
  std::chrono::milliseconds silent_ms{0};
  // The wait returns false when a period passes without leaving being set, so each pass stands for
  // 100 ms. If no voice sounds after the end, the fifth pass brings silent_ms to 500 and the
  // output rests.
  while (!wake.wait_for(lock, kWatchPeriod, [this] { return leaving; })) {
    if (!ended) {
      if (!PastTheLastEvent()) continue;
      engine.ReleaseAll();
      ended = true;
      continue;
    }
    since_end_ms += kWatchPeriod;
    // Equality makes this happen once, on the tenth pass after the end. It relies on kReleaseLimit
    // being a multiple of kWatchPeriod.
    if (since_end_ms == kReleaseLimit) engine.SilenceAll();
    const bool voices = fluid.fluid_synth_get_active_voice_count(engine.synth) > 0;
    silent_ms = voices ? std::chrono::milliseconds{0} : silent_ms + kWatchPeriod;
    if (silent_ms >= kReverbTail) {
      // Runs with watch_mutex held and takes output_mutex inside it, so code holding output_mutex
      // must never wait for watch_mutex.
      engine.Rest();
      return;
    }
  }
}

}  // namespace vortamis
