#include "music/fluid_music.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// How often a playing tune is looked at; how long the voices still sounding when its last
// event has passed may take to die away before they are cut; and how long the output goes
// on after the last voice has ended, for the reverb's tail.
constexpr std::chrono::milliseconds kWatchPeriod{100};
constexpr std::chrono::milliseconds kReleaseLimit{1000};
constexpr std::chrono::milliseconds kReverbTail{500};

// Controllers that hold notes past their note-off: sustain and sostenuto.
constexpr int kHoldingPedals[] = {64, 66};

// The SoundFont a Debian system gets first when it needs a General MIDI one.
constexpr const char* kSoundFontAdvice =
    "no General MIDI SoundFont installed: install timgm6mb-soundfont";

std::shared_ptr<const FluidLibrary> LoadFluidSynth(const FluidOutput& output) {
  const std::string soname = output.library.empty() ? VORTAMIS_FLUIDSYNTH_SONAME : output.library;
  auto library = std::make_shared<const FluidLibrary>(soname, output.library_log);
  // Without the synthesizer there is no sound, as without a device.
  if (!library->Loaded()) throw PlatformError(kNoDriver, library->Failure());
  return library;
}

// Runs `step`; when it raises, says why first.
template <typename Step>
auto Reported(SilenceReport& report, Step&& step) -> decltype(step()) {
  try {
    return step();
  } catch (const PlatformError& error) {
    report.Say(error.what());
    throw;
  }
}

std::string Listed(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

[[noreturn]] void NoOutput(const std::vector<std::string>& tried) {
  const std::string drivers = tried.empty() ? "no audio driver named" : "tried " + Listed(tried);
  throw PlatformError(kNoDriver, "no audio output opens (" + drivers +
                                     "): check that the sound server runs and a sound device "
                                     "is there");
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
  if (status != FLUID_OK) {
    throw PlatformError(kInvalidArgument,
                        "the synthesizer refuses the setting " + name + "=" + value);
  }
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

// Opens the first driver of `output` that works for `synth`; raises, naming the drivers
// tried, when none does. An empty name is the driver that `settings` name before any is
// tried: FluidSynth's own choice unless a setting of `output` made another; a driver is
// tried once.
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
  NoOutput(tried);
}

class FluidSound : public DirectSoundBackend {
 public:
  // The performance opens its own output; there is nothing to share with other programs.
  void SetCooperativeLevel(WindowHandle, std::int32_t) override {}
};

class FluidSegment : public DirectMusicSegmentBackend {
 public:
  FluidSegment(std::string path, std::vector<std::uint8_t> midi)
      : path_(std::move(path)), midi_(std::move(midi)) {}
  // Only Standard MIDI Files are loaded, so there is nothing to switch.
  void SetStandardMidiFile() override {}
  const std::string& Path() const { return path_; }
  const std::vector<std::uint8_t>& Midi() const { return midi_; }

 private:
  std::string path_;
  std::vector<std::uint8_t> midi_;
};

class FluidLoader : public DirectMusicLoaderBackend {
 public:
  explicit FluidLoader(std::shared_ptr<SilenceReport> report) : report_(std::move(report)) {}
  // Paths are taken as given; the search directory is never consulted.
  void SetSearchDirectory(const std::string&) override {}
  std::shared_ptr<DirectMusicSegmentBackend> LoadSegment(const std::string& path) override {
    try {
      return std::make_shared<FluidSegment>(path, ReadStandardMidiFile(path));
    } catch (const PlatformError& error) {
      report_->Say(path.empty() ? "no music file chosen: choose one in the saver's settings"
                                : path + ": " + error.what());
      throw;
    }
  }

 private:
  std::shared_ptr<SilenceReport> report_;
};

}  // namespace

// The synthesizer, its SoundFont and its audio output. The output's thread is the only one
// that renders from the synthesizer and its players, so it is stopped before any of them
// goes. The SoundFont's samples are in memory only while the output renders a tune.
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

  // The SoundFont every tune plays with, in place of any set before; it loads when a
  // tune starts.
  void SetSoundFont(const std::string& path) {
    const std::lock_guard lock(output_mutex);
    UnloadSoundFont();
    soundfont = path;
  }
  // Raises when the SoundFont's samples do not load, or no driver of `output` opens.
  void OpenOutput(const FluidOutput& output) {
    const std::lock_guard lock(output_mutex);
    if (!soundfont.empty() && soundfont_id == FLUID_FAILED) {
      soundfont_id = fluid.fluid_synth_sfload(synth, soundfont.c_str(), 1);
      if (soundfont_id == FLUID_FAILED) {
        throw PlatformError(kNoSoundFont, "the SoundFont " + soundfont +
                                              " is damaged and does not load: install it again");
      }
    }
    if (!driver && !output.rendered_by_caller) driver = OpenDriver(fluid, settings, synth, output);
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
  // Every note still held, by a key or by a pedal, goes into its release.
  void ReleaseAll() {
    const int channels = fluid.fluid_synth_count_midi_channels(synth);
    for (int channel = 0; channel < channels; ++channel) {
      for (int pedal : kHoldingPedals) fluid.fluid_synth_cc(synth, channel, pedal, 0);
      fluid.fluid_synth_all_notes_off(synth, channel);
    }
  }
  // Every voice ends now, released or not.
  void SilenceAll() {
    const int channels = fluid.fluid_synth_count_midi_channels(synth);
    for (int channel = 0; channel < channels; ++channel) {
      fluid.fluid_synth_all_sounds_off(synth, channel);
    }
  }

 private:
  void UnloadSoundFont() {
    if (soundfont_id == FLUID_FAILED) return;
    fluid.fluid_synth_sfunload(synth, std::exchange(soundfont_id, FLUID_FAILED), 1);
  }

  mutable std::mutex output_mutex;
  fluid_audio_driver_t* driver = nullptr;
  std::string soundfont;
  int soundfont_id = FLUID_FAILED;
};

// A player and the watch that stops the audio output once the tune has died away: its last
// event passed, what it left held released, no voice sounding (or the release cut short
// after its time), and the reverb's tail given its time.
struct FluidSegmentState::Player {
  FluidEngine& engine;
  const FluidLibrary& fluid = engine.fluid;
  fluid_player_t* player = nullptr;
  std::atomic<bool> ended{false};
  std::mutex watch_mutex;
  std::condition_variable wake;
  bool leaving = false;
  std::thread watch;

  explicit Player(FluidEngine& owner) : engine(owner) {}

  // The player is done, or it has passed the tick of the tune's last event; it may wait
  // on for voices that still sound.
  bool PastTheLastEvent() const {
    if (fluid.fluid_player_get_status(player) == FLUID_PLAYER_DONE) return true;
    const int total_ticks = fluid.fluid_player_get_total_ticks(player);
    return total_ticks > 0 && fluid.fluid_player_get_current_tick(player) >= total_ticks;
  }

  void Watch() {
    std::unique_lock lock(watch_mutex);
    std::chrono::milliseconds since_end_ms{0};
    std::chrono::milliseconds silent_ms{0};
    while (!wake.wait_for(lock, kWatchPeriod, [this] { return leaving; })) {
      if (!ended) {
        if (!PastTheLastEvent()) continue;
        engine.ReleaseAll();
        ended = true;
        continue;
      }
      since_end_ms += kWatchPeriod;
      if (since_end_ms == kReleaseLimit) engine.SilenceAll();
      const bool voices = fluid.fluid_synth_get_active_voice_count(engine.synth) > 0;
      silent_ms = voices ? std::chrono::milliseconds{0} : silent_ms + kWatchPeriod;
      if (silent_ms >= kReverbTail) {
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

void SilenceReport::Say(const std::string& reason) {
  if (std::exchange(said_, true) || !line_) return;
  line_("vortamis: no music: " + reason);
}

FluidOutput FluidOutput::SystemDefault() {
  FluidOutput output;
  output.drivers = {"", "pulseaudio"};
  output.report = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  const char* log = std::getenv("VORTAMIS_MUSIC_LOG");
  output.library_log = log && *log && std::string(log) != "0";
  return output;
}

FluidMusic::FluidMusic(FluidOutput output)
    : output_(std::move(output)), report_(std::make_shared<SilenceReport>(output_.report)) {}

FluidMusic::~FluidMusic() = default;

const std::shared_ptr<const FluidLibrary>& FluidMusic::Library() {
  if (!library_) library_ = Reported(*report_, [this] { return LoadFluidSynth(output_); });
  return library_;
}

// The output is opened and closed again at once: whether there is a sound device is known
// here, before any tune loads, yet nothing goes on rendering for a tune that does not.
std::unique_ptr<DirectSoundBackend> FluidMusic::DirectSoundCreate(const std::string&) {
  const FluidLibrary& fluid = *Library();
  if (!output_.rendered_by_caller) {
    Reported(*report_, [&] {
      Settings probe(fluid);
      Apply(fluid, probe.settings, output_);
      fluid_synth_t* synth = fluid.new_fluid_synth(probe.settings);
      if (!synth) throw PlatformError(kCannotCreate, "no synthesizer can be made");
      try {
        fluid.delete_fluid_audio_driver(OpenDriver(fluid, probe.settings, synth, output_));
      } catch (...) {
        fluid.delete_fluid_synth(synth);
        throw;
      }
      fluid.delete_fluid_synth(synth);
    });
  }
  return std::make_unique<FluidSound>();
}

std::unique_ptr<DirectMusicLoaderBackend> FluidMusic::DirectMusicLoaderCreate() {
  return std::make_unique<FluidLoader>(report_);
}

std::unique_ptr<DirectMusicPerformanceBackend> FluidMusic::DirectMusicPerformanceCreate() {
  return std::make_unique<FluidPerformance>(Library(), output_, report_);
}

FluidPerformance::FluidPerformance(std::shared_ptr<const FluidLibrary> library, FluidOutput output,
                                   std::shared_ptr<SilenceReport> report)
    : library_(std::move(library)), output_(std::move(output)), report_(std::move(report)) {}

FluidPerformance::~FluidPerformance() = default;

void FluidPerformance::Init(DirectSoundBackend*, WindowHandle) {}

void FluidPerformance::SetPort(std::int32_t, std::int32_t channel_groups) {
  if (channel_groups < 1) throw PlatformError(kInvalidArgument, "No channel groups");
  if (engine_) throw PlatformError(kInvalidArgument, "The port is already set");
  channels_ = std::min(kMaxChannels, channel_groups * kChannelsPerGroup);
  Reported(*report_, [this] { Engine(); });
}

FluidEngine& FluidPerformance::Engine() {
  if (engine_) return *engine_;
  const FluidLibrary& fluid = *library_;
  Settings settings(fluid);
  ApplyPlayingDefaults(fluid, settings.settings);
  Apply(fluid, settings.settings, output_);
  if (fluid.fluid_settings_setint(settings.settings, "synth.midi-channels", channels_) !=
      FLUID_OK) {
    throw PlatformError(kInvalidArgument, "the synthesizer refuses " + std::to_string(channels_) +
                                              " MIDI channels");
  }
  auto engine = std::make_shared<FluidEngine>(library_);
  engine->settings = settings.Release();
  engine->synth = fluid.new_fluid_synth(engine->settings);
  if (!engine->synth) throw PlatformError(kCannotCreate, "no synthesizer can be made");
  engine_ = std::move(engine);
  return *engine_;
}

// Only finds the SoundFont: its samples load when a tune starts.
void FluidPerformance::SetMasterAutoDownload(bool on) {
  if (!on) return;
  Reported(*report_, [this] { FindSoundFont(); });
}

void FluidPerformance::FindSoundFont() {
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
  std::error_code error;
  if (soundfont.empty() || !std::filesystem::exists(soundfont, error)) {
    // The one given by hand is named: that is the one to put right.
    if (!output_.soundfont.empty()) {
      throw PlatformError(kNoSoundFont, "the SoundFont " + soundfont + " does not exist");
    }
    throw PlatformError(kNoSoundFont, kSoundFontAdvice);
  }
  if (!fluid.fluid_is_soundfont(soundfont.c_str())) {
    throw PlatformError(kNoSoundFont, "the SoundFont " + soundfont + " is not a SoundFont file");
  }
  engine.SetSoundFont(soundfont);
}

std::shared_ptr<DirectMusicSegmentStateBackend> FluidPerformance::PlaySegment(
    DirectMusicSegmentBackend& segment, std::int32_t, std::int32_t) {
  return Reported(*report_, [&]() -> std::shared_ptr<DirectMusicSegmentStateBackend> {
    const auto* tune = dynamic_cast<const FluidSegment*>(&segment);
    if (!tune) throw PlatformError(kInvalidArgument, "a tune from another loader");
    // The player stands at its first tick before anything renders, so the tune starts with
    // the output's first block however long the start takes.
    Engine();
    auto state = std::make_shared<FluidSegmentState>(engine_, tune->Path(), tune->Midi());
    // The output opens for each tune and stops when it has died away.
    engine_->OpenOutput(output_);
    state->WatchOutput();
    return state;
  });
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

FluidSegmentState::FluidSegmentState(std::shared_ptr<FluidEngine> engine, const std::string& path,
                                     const std::vector<std::uint8_t>& midi)
    : engine_(std::move(engine)), player_(std::make_unique<Player>(*engine_)) {
  const FluidLibrary& fluid = engine_->fluid;
  player_->player = fluid.new_fluid_player(engine_->synth);
  if (!player_->player) throw PlatformError(kCannotCreate, "no MIDI player can be made");
  // Once from the start: a loop count of one.
  fluid.fluid_player_set_loop(player_->player, 1);
  if (fluid.fluid_player_add_mem(player_->player, midi.data(), midi.size()) != FLUID_OK ||
      fluid.fluid_player_play(player_->player) != FLUID_OK) {
    throw PlatformError(kNotInitialised, path + ": the synthesizer cannot play it");
  }
}

void FluidSegmentState::WatchOutput() {
  if (engine_->Rendering()) player_->StartWatch();
}

FluidSegmentState::~FluidSegmentState() = default;

bool FluidSegmentState::Playing() const {
  return !player_->ended &&
         engine_->fluid.fluid_player_get_status(player_->player) == FLUID_PLAYER_PLAYING;
}

}  // namespace vortamis
