#include "music/fluid_music.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "music/fluid_library.h"
#include "platform/error.h"
#include "standard_midi_file.h"

namespace vortamis {
namespace {

// Error numbers as DirectSound and DirectMusic give them.
constexpr std::int32_t kNoDriver = static_cast<std::int32_t>(0x88780078u);
constexpr std::int32_t kNotInitialised = static_cast<std::int32_t>(0x88781162u);
constexpr std::int32_t kCannotCreate = static_cast<std::int32_t>(0x88781184u);
constexpr std::int32_t kNoSoundFont = static_cast<std::int32_t>(0x88781182u);
constexpr std::int32_t kInvalidArgument = static_cast<std::int32_t>(0x80070057u);

// FluidSynth's channels are in blocks of 16, up to 256.
constexpr std::int32_t kChannelsPerGroup = 16;
constexpr std::int32_t kMaxChannels = 256;

// How often a playing tune is looked at, and how long the output goes on after the last
// voice has ended, for the reverb's tail to die away (FluidSynth 2.3.1 and later wait
// for it themselves before the player is done).
constexpr std::chrono::milliseconds kWatchPeriod{250};
constexpr std::chrono::milliseconds kReverbTail{1000};

std::shared_ptr<const FluidLibrary> LoadFluidSynth(const FluidOutput& output) {
  const std::string soname = output.library.empty() ? VORTAMIS_FLUIDSYNTH_SONAME : output.library;
  auto library = std::make_shared<const FluidLibrary>(soname);
  // Without the synthesizer there is no sound, as without a device.
  if (!library->Loaded()) throw PlatformError(kNoDriver, "No sound device: FluidSynth is missing");
  return library;
}

struct Settings {
  const FluidLibrary& fluid;
  fluid_settings_t* settings = fluid.new_fluid_settings();
  explicit Settings(const FluidLibrary& library) : fluid(library) {
    if (!settings) throw PlatformError(kCannotCreate, "Cannot create the synthesizer's settings");
  }
  ~Settings() { fluid.delete_fluid_settings(settings); }
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;
  fluid_settings_t* Release() { return std::exchange(settings, nullptr); }
};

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
  if (status != FLUID_OK) throw PlatformError(kInvalidArgument, "Bad synthesizer setting " + name);
}

// What playing one tune needs, and no more: the rendering on the driver's one thread, only
// the samples of the instruments the tune selects in memory (where this FluidSynth can load
// them on demand), and no reset when the tune ends, which would cut its last release short.
void ApplyPlayingDefaults(const FluidLibrary& fluid, fluid_settings_t* settings) {
  fluid.fluid_settings_setint(settings, "synth.cpu-cores", 1);
  if (fluid.fluid_settings_get_type(settings, "synth.dynamic-sample-loading") == FLUID_INT_TYPE) {
    fluid.fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
  }
  fluid.fluid_settings_setint(settings, "player.reset-synth", 0);
}

void Apply(const FluidLibrary& fluid, fluid_settings_t* settings, const FluidOutput& output) {
  for (const auto& [name, value] : output.settings) Apply(fluid, settings, name, value);
}

// Opens the first driver of `output` that works for `synth`; null when none does. An empty
// name is the driver that `settings` name before any is tried: FluidSynth's own choice
// unless a setting of `output` made another; a driver is tried once.
fluid_audio_driver_t* OpenDriver(const FluidLibrary& fluid, fluid_settings_t* settings,
                                 fluid_synth_t* synth, const FluidOutput& output) {
  std::string named;
  char* value = nullptr;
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
  return nullptr;
}

class FluidSound : public DirectSoundBackend {
 public:
  // The performance opens its own output; there is nothing to share with other programs.
  void SetCooperativeLevel(WindowHandle, std::int32_t) override {}
};

class FluidSegment : public DirectMusicSegmentBackend {
 public:
  explicit FluidSegment(std::vector<std::uint8_t> midi) : midi_(std::move(midi)) {}
  // Only Standard MIDI Files are loaded, so there is nothing to switch.
  void SetStandardMidiFile() override {}
  const std::vector<std::uint8_t>& Midi() const { return midi_; }

 private:
  std::vector<std::uint8_t> midi_;
};

class FluidLoader : public DirectMusicLoaderBackend {
 public:
  // Paths are taken as given; the search directory is never consulted.
  void SetSearchDirectory(const std::string&) override {}
  std::shared_ptr<DirectMusicSegmentBackend> LoadSegment(const std::string& path) override {
    return std::make_shared<FluidSegment>(ReadStandardMidiFile(path));
  }
};

}  // namespace

// The synthesizer, its SoundFont and its audio output. The output's thread is the only one
// that renders from the synthesizer and its players, so it is stopped before any of them
// goes. While the output rests after a tune, the SoundFont's samples are out of memory.
struct FluidEngine {
  std::shared_ptr<const FluidLibrary> library;
  const FluidLibrary& fluid = *library;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;

  explicit FluidEngine(std::shared_ptr<const FluidLibrary> loaded) : library(std::move(loaded)) {}
  ~FluidEngine() {
    StopOutput();
    if (synth) fluid.delete_fluid_synth(synth);
    if (settings) fluid.delete_fluid_settings(settings);
  }
  FluidEngine(const FluidEngine&) = delete;
  FluidEngine& operator=(const FluidEngine&) = delete;

  // The SoundFont every tune plays with, in place of any loaded before; false when it
  // does not load.
  bool LoadSoundFont(const std::string& path) {
    const std::lock_guard lock(output_mutex);
    UnloadSoundFont();
    soundfont = path;
    return ReloadSoundFont();
  }
  // False when no driver of `output` opens, or the SoundFont's samples no longer load.
  bool OpenOutput(const FluidOutput& output) {
    const std::lock_guard lock(output_mutex);
    if (!ReloadSoundFont()) return false;
    if (!driver && !output.rendered_by_caller) driver = OpenDriver(fluid, settings, synth, output);
    return driver || output.rendered_by_caller;
  }
  // Returns once the driver's thread has ended; nothing renders after that.
  void StopOutput() {
    const std::lock_guard lock(output_mutex);
    if (driver) fluid.delete_fluid_audio_driver(std::exchange(driver, nullptr));
  }
  // Once a tune has died away: the output stops and the samples go back to the system
  // until a tune plays again.
  void Rest() {
    const std::lock_guard lock(output_mutex);
    if (driver) fluid.delete_fluid_audio_driver(std::exchange(driver, nullptr));
    UnloadSoundFont();
    // The samples were many small blocks; without a trim the allocator keeps their pages.
    malloc_trim(0);
  }
  bool Rendering() const {
    const std::lock_guard lock(output_mutex);
    return driver != nullptr;
  }

 private:
  bool ReloadSoundFont() {
    if (soundfont.empty() || soundfont_id != FLUID_FAILED) return true;
    soundfont_id = fluid.fluid_synth_sfload(synth, soundfont.c_str(), 1);
    return soundfont_id != FLUID_FAILED;
  }
  void UnloadSoundFont() {
    if (soundfont_id == FLUID_FAILED) return;
    fluid.fluid_synth_sfunload(synth, std::exchange(soundfont_id, FLUID_FAILED), 1);
  }

  mutable std::mutex output_mutex;
  fluid_audio_driver_t* driver = nullptr;
  std::string soundfont;
  int soundfont_id = FLUID_FAILED;
};

// A player and the watch that stops the audio output once the tune has died away: the
// player done, no voice sounding, and the reverb's tail given its time.
struct FluidSegmentState::Player {
  FluidEngine& engine;
  const FluidLibrary& fluid = engine.fluid;
  fluid_player_t* player = nullptr;
  std::mutex watch_mutex;
  std::condition_variable wake;
  bool leaving = false;
  std::thread watch;

  explicit Player(FluidEngine& owner) : engine(owner) {}

  void Watch() {
    std::unique_lock lock(watch_mutex);
    std::chrono::milliseconds silent_ms{0};
    while (!wake.wait_for(lock, kWatchPeriod, [this] { return leaving; })) {
      const bool voices = fluid.fluid_synth_get_active_voice_count(engine.synth) > 0;
      silent_ms = voices ? std::chrono::milliseconds{0} : silent_ms + kWatchPeriod;
      if (fluid.fluid_player_get_status(player) == FLUID_PLAYER_DONE && silent_ms >= kReverbTail) {
        engine.Rest();
        return;
      }
    }
  }

  void StartWatch() { watch = std::thread([this] { Watch(); }); }

  ~Player() {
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
    fluid.delete_fluid_player(player);
  }
};

FluidOutput FluidOutput::SystemDefault() {
  FluidOutput output;
  output.drivers = {"", "pulseaudio"};
  return output;
}

FluidMusic::FluidMusic(FluidOutput output) : output_(std::move(output)) {}

FluidMusic::~FluidMusic() = default;

const std::shared_ptr<const FluidLibrary>& FluidMusic::Library() {
  if (!library_) library_ = LoadFluidSynth(output_);
  return library_;
}

std::unique_ptr<DirectSoundBackend> FluidMusic::DirectSoundCreate(const std::string&) {
  const FluidLibrary& fluid = *Library();
  if (!output_.rendered_by_caller) {
    Settings probe(fluid);
    Apply(fluid, probe.settings, output_);
    fluid_synth_t* synth = fluid.new_fluid_synth(probe.settings);
    if (!synth) throw PlatformError(kCannotCreate, "Cannot create a synthesizer");
    fluid_audio_driver_t* driver = OpenDriver(fluid, probe.settings, synth, output_);
    const bool opened = driver != nullptr;
    if (driver) fluid.delete_fluid_audio_driver(driver);
    fluid.delete_fluid_synth(synth);
    if (!opened) throw PlatformError(kNoDriver, "No sound device");
  }
  return std::make_unique<FluidSound>();
}

std::unique_ptr<DirectMusicLoaderBackend> FluidMusic::DirectMusicLoaderCreate() {
  return std::make_unique<FluidLoader>();
}

std::unique_ptr<DirectMusicPerformanceBackend> FluidMusic::DirectMusicPerformanceCreate() {
  return std::make_unique<FluidPerformance>(Library(), output_);
}

FluidPerformance::FluidPerformance(std::shared_ptr<const FluidLibrary> library, FluidOutput output)
    : library_(std::move(library)), output_(std::move(output)) {}

FluidPerformance::~FluidPerformance() = default;

void FluidPerformance::Init(DirectSoundBackend*, WindowHandle) {}

void FluidPerformance::SetPort(std::int32_t, std::int32_t channel_groups) {
  if (channel_groups < 1) throw PlatformError(kInvalidArgument, "No channel groups");
  if (engine_) throw PlatformError(kInvalidArgument, "The port is already set");
  channels_ = std::min(kMaxChannels, channel_groups * kChannelsPerGroup);
  Engine();
}

FluidEngine& FluidPerformance::Engine() {
  if (engine_) return *engine_;
  const FluidLibrary& fluid = *library_;
  Settings settings(fluid);
  ApplyPlayingDefaults(fluid, settings.settings);
  Apply(fluid, settings.settings, output_);
  if (fluid.fluid_settings_setint(settings.settings, "synth.midi-channels", channels_) !=
      FLUID_OK) {
    throw PlatformError(kInvalidArgument, "Bad number of channels");
  }
  auto engine = std::make_shared<FluidEngine>(library_);
  engine->settings = settings.Release();
  engine->synth = fluid.new_fluid_synth(engine->settings);
  if (!engine->synth) throw PlatformError(kCannotCreate, "Cannot create a synthesizer");
  if (!engine->OpenOutput(output_)) throw PlatformError(kNoDriver, "No sound device");
  engine_ = std::move(engine);
  return *engine_;
}

void FluidPerformance::SetMasterAutoDownload(bool on) {
  if (!on) return;
  FluidEngine& engine = Engine();
  const FluidLibrary& fluid = *library_;
  std::string soundfont = output_.soundfont;
  if (soundfont.empty()) {
    char* configured = nullptr;
    if (fluid.fluid_settings_dupstr(engine.settings, "synth.default-soundfont", &configured) ==
            FLUID_OK &&
        configured) {
      soundfont = configured;
      fluid.fluid_free(configured);
    }
  }
  if (soundfont.empty() || !fluid.fluid_is_soundfont(soundfont.c_str())) {
    throw PlatformError(kNoSoundFont, "No General MIDI SoundFont installed");
  }
  if (!engine.LoadSoundFont(soundfont)) {
    throw PlatformError(kNoSoundFont, "Cannot load the SoundFont " + soundfont);
  }
}

std::shared_ptr<DirectMusicSegmentStateBackend> FluidPerformance::PlaySegment(
    DirectMusicSegmentBackend& segment, std::int32_t, std::int32_t) {
  const auto* tune = dynamic_cast<const FluidSegment*>(&segment);
  if (!tune) throw PlatformError(kInvalidArgument, "Not a segment of this loader");
  // The player stands at its first tick before anything renders, so the tune starts with
  // the output's first block however long the start takes.
  auto state = std::make_shared<FluidSegmentState>(engine_, tune->Midi());
  // The output rests when a tune has died away; another tune wakes it and its samples.
  if (!Engine().OpenOutput(output_)) throw PlatformError(kNoDriver, "No sound device");
  state->WatchOutput();
  return state;
}

std::vector<std::int16_t> FluidPerformance::Render(std::int32_t frames) {
  if (!output_.rendered_by_caller) throw PlatformError(kInvalidArgument, "Rendered by its driver");
  FluidEngine& engine = Engine();
  std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * 2);
  if (library_->fluid_synth_write_s16(engine.synth, frames, samples.data(), 0, 2, samples.data(), 1,
                                      2) != FLUID_OK) {
    throw PlatformError(kCannotCreate, "Cannot render");
  }
  return samples;
}

bool FluidPerformance::Rendering() const { return engine_ && engine_->Rendering(); }

std::int32_t FluidPerformance::ActiveVoices() const {
  return engine_ ? library_->fluid_synth_get_active_voice_count(engine_->synth) : 0;
}

std::int32_t FluidPerformance::SoundFonts() const {
  return engine_ ? library_->fluid_synth_sfcount(engine_->synth) : 0;
}

std::int32_t FluidPerformance::Channels() const {
  return engine_ ? library_->fluid_synth_count_midi_channels(engine_->synth) : 0;
}

std::int32_t FluidPerformance::SampleRate() const {
  double rate_hz = 0;
  if (engine_) library_->fluid_settings_getnum(engine_->settings, "synth.sample-rate", &rate_hz);
  return static_cast<std::int32_t>(rate_hz);
}

FluidSegmentState::FluidSegmentState(std::shared_ptr<FluidEngine> engine,
                                     const std::vector<std::uint8_t>& midi)
    : engine_(std::move(engine)), player_(std::make_unique<Player>(*engine_)) {
  const FluidLibrary& fluid = engine_->fluid;
  player_->player = fluid.new_fluid_player(engine_->synth);
  if (!player_->player) throw PlatformError(kCannotCreate, "Cannot create a player");
  // Once from the start: a loop count of one.
  fluid.fluid_player_set_loop(player_->player, 1);
  if (fluid.fluid_player_add_mem(player_->player, midi.data(), midi.size()) != FLUID_OK ||
      fluid.fluid_player_play(player_->player) != FLUID_OK) {
    throw PlatformError(kNotInitialised, "Cannot play the tune");
  }
}

void FluidSegmentState::WatchOutput() {
  if (engine_->Rendering()) player_->StartWatch();
}

FluidSegmentState::~FluidSegmentState() = default;

bool FluidSegmentState::Playing() const {
  return engine_->fluid.fluid_player_get_status(player_->player) == FLUID_PLAYER_PLAYING;
}

}  // namespace vortamis
