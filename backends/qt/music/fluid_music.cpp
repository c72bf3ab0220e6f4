#include "backends/qt/music/fluid_music.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "backends/midi/standard_midi_file.h"
#include "backends/qt/music/bounded_driver.h"
#include "backends/qt/music/fluid_engine.h"
#include "backends/qt/music/fluid_library.h"
#include "platform/error.h"

namespace vortamis {
namespace {

// FluidSynth's channels are in blocks of 16, up to 256.
constexpr std::int32_t kChannelsPerGroup = 16;
constexpr std::int32_t kMaxChannels = 256;

// The SoundFont a Debian system gets first when it needs a General MIDI one.
constexpr const char* kSoundFontAdvice =
    "no General MIDI SoundFont installed: install timgm6mb-soundfont";

// Throws instead of returning an unloaded library, so FluidMusic::Library keeps nothing after a
// failure and its next call tries the load again.
std::shared_ptr<const FluidLibrary> LoadFluidSynth(const FluidOutput& output) {
  const std::string soname = output.library.empty() ? VORTAMIS_FLUIDSYNTH_SONAME : output.library;
  auto library = std::make_shared<const FluidLibrary>(soname, output.library_log);
  // Without the synthesizer there is no sound, as without a device.
  if (!library->Loaded()) throw PlatformError(dserr::kNoDriver, library->Failure());
  return library;
}

// Runs `step`; when it raises, says why first.
template <typename Step>
auto Reported(SilenceReport& report, Step&& step) -> decltype(step()) {
  // Only a PlatformError is reported, and it goes on to the caller unchanged; other exceptions
  // pass through without a line.
  try {
    return step();
  } catch (const PlatformError& error) {
    report.Say(error.what());
    throw;
  }
}

// Tells the caller that an output could be opened; it holds no driver, and FluidPerformance::Init
// ignores it.
class FluidSound : public DirectSoundBackend {
 public:
  // The performance opens its own output; there is nothing to share with other programs.
  void SetCooperativeLevel(WindowHandle, std::int32_t) override {}
};

// Keeps the file's bytes, so a tune can be played again without reading the disk; the path serves
// only to name it in an error.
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
  // The file is read whole here, so a missing or malformed one fails at loading, before a player
  // or an output exists for it.
  std::shared_ptr<DirectMusicSegmentBackend> LoadSegment(const std::string& path) override {
    try {
      return std::make_shared<FluidSegment>(path, ReadStandardMidiFile(path));
    } catch (const PlatformError& error) {
      // An empty path would give a line starting with a bare colon, so it gets words of its own.
      report_->Say(path.empty() ? "no music file chosen: choose one in the saver's settings"
                                : path + ": " + error.what());
      throw;
    }
  }

 private:
  std::shared_ptr<SilenceReport> report_;
};

}  // namespace

void SilenceReport::Say(const std::string& reason) {
  // The flag is set even when nobody takes the line. The first call finds false and goes on; later
  // ones find true and return.
  if (std::exchange(said_, true) || !line_) return;
  line_("vortamis: no music: " + reason);
}

FluidOutput FluidOutput::SystemDefault() {
  FluidOutput output;
  output.drivers = {"", "pulseaudio"};
  output.report = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  const char* log = std::getenv("VORTAMIS_MUSIC_LOG");
  // Unset, empty and exactly "0" keep the log off; any other value, even "no", turns it on.
  output.library_log = log && *log && std::string(log) != "0";
  return output;
}

// output_ is declared before report_, so the argument has already been moved into it when its
// report function is copied.
FluidMusic::FluidMusic(FluidOutput output)
    : output_(std::move(output)), report_(std::make_shared<SilenceReport>(output_.report)) {}

FluidMusic::~FluidMusic() = default;

const std::shared_ptr<const FluidLibrary>& FluidMusic::Library() {
  // Assigned only when the load succeeds, since Reported rethrows; a reference handed out here
  // therefore points to a loaded library.
  if (!library_) library_ = Reported(*report_, [this] { return LoadFluidSynth(output_); });
  return library_;
}

// The output is opened and closed again at once: whether there is a sound device is known
// here, before any tune loads, yet nothing goes on rendering for a tune that does not.
std::unique_ptr<DirectSoundBackend> FluidMusic::DirectSoundCreate(const std::string&) {
  const FluidLibrary& fluid = *Library();
  if (!output_.rendered_by_caller) {
    Reported(*report_, [&] {
      FluidSettings probe(fluid);
      ApplyOutputSettings(fluid, probe.settings, output_);
      fluid_synth_t* synth = fluid.new_fluid_synth(probe.settings);
      if (!synth) throw PlatformError(kCannotCreate, "no synthesizer can be made");
      bool left_behind = false;
      fluid_audio_driver_t* driver = nullptr;
      try {
        driver = OpenDriverWithin(library_, probe.settings, synth, output_, left_behind);
      } catch (...) {
        if (left_behind) {
          probe.Release();  // the attempt still uses them
        } else {
          fluid.delete_fluid_synth(synth);
        }
        throw;
      }
      // Nothing waits for its close: a server may take its time over a stream just opened.
      probe_closed_ = CloseInBackground(library_, probe.Release(), synth, driver);
    });
  }
  return std::make_unique<FluidSound>();
}

std::unique_ptr<DirectMusicLoaderBackend> FluidMusic::DirectMusicLoaderCreate() {
  // Reading a tune needs no synthesizer, so this does not load FluidSynth.
  return std::make_unique<FluidLoader>(report_);
}

std::unique_ptr<DirectMusicPerformanceBackend> FluidMusic::DirectMusicPerformanceCreate() {
  return std::make_unique<FluidPerformance>(Library(), output_, report_, probe_closed_);
}

FluidPerformance::FluidPerformance(std::shared_ptr<const FluidLibrary> library, FluidOutput output,
                                   std::shared_ptr<SilenceReport> report,
                                   std::shared_future<void> probe_closed)
    : library_(std::move(library)),
      output_(std::move(output)),
      report_(std::move(report)),
      probe_closed_(std::move(probe_closed)) {}

FluidPerformance::~FluidPerformance() = default;

void FluidPerformance::Init(DirectSoundBackend*, WindowHandle) {}

void FluidPerformance::SetPort(std::int32_t, std::int32_t channel_groups) {
  if (channel_groups < 1) throw PlatformError(kInvalidArgument, "No channel groups");
  // SetMasterAutoDownload, PlaySegment and Render also build the engine, with the default 16
  // channels. Called after one of them, SetPort is refused too, because channels_ is read only
  // while the engine is built.
  if (engine_) throw PlatformError(kInvalidArgument, "The port is already set");
  // Two groups give 32 channels; 17 would give 272 and are cut to 256.
  channels_ = std::min(kMaxChannels, channel_groups * kChannelsPerGroup);
  // Called for its effect: a synthesizer that cannot be made fails here, not at the first tune.
  Reported(*report_, [this] { Engine(); });
}

FluidEngine& FluidPerformance::Engine() {
  if (engine_) return *engine_;
  const FluidLibrary& fluid = *library_;
  FluidSettings settings(fluid);
  ApplyPlayingDefaults(fluid, settings.settings);
  ApplyOutputSettings(fluid, settings.settings, output_);
  if (fluid.fluid_settings_setint(settings.settings, "synth.midi-channels", channels_) !=
      FLUID_OK) {
    throw PlatformError(kInvalidArgument, "the synthesizer refuses " + std::to_string(channels_) +
                                              " MIDI channels");
  }
  auto engine = std::make_shared<FluidEngine>(library_);
  engine->settings = settings.Release();
  engine->synth = fluid.new_fluid_synth(engine->settings);
  if (!engine->synth) throw PlatformError(kCannotCreate, "no synthesizer can be made");
  engine->ReadHeldSoundFonts();
  engine_ = std::move(engine);
  return *engine_;
}

// Only finds the SoundFont: its samples load when a tune starts.
void FluidPerformance::SetMasterAutoDownload(bool on) {
  if (!on) return;
  Reported(*report_, [this] { FindSoundFont(); });
}

// A SoundFont given in the output comes first, then FluidSynth's own default setting. The engine
// learns the path only after it has passed the checks.
void FluidPerformance::FindSoundFont() {
  FluidEngine& engine = Engine();
  const FluidLibrary& fluid = *library_;
  std::string soundfont = output_.soundfont;
  if (soundfont.empty()) {
    char* configured = nullptr;
    if (fluid.fluid_settings_dupstr(engine.settings, "synth.default-soundfont", &configured) ==
            FLUID_OK &&
        configured) {
      // FluidSynth allocated this string, so it is copied before being returned through the
      // library's own fluid_free.
      soundfont = configured;
      fluid.fluid_free(configured);
    }
  }
  // With an error code, exists does not throw a filesystem error, which Reported would not catch;
  // a path that cannot be examined counts as missing.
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
    // The output opens for each tune and stops when it has died away; a device that takes
    // one stream at a time must have let the probe's go first.
    if (probe_closed_.valid()) probe_closed_.wait_for(kOutputStopLimit);
    engine_->OpenOutput(output_);
    state->WatchOutput();
    return state;
  });
}

std::vector<std::int16_t> FluidPerformance::Render(std::int32_t frames) {
  if (!output_.rendered_by_caller) throw PlatformError(kInvalidArgument, "Rendered by its driver");
  FluidEngine& engine = Engine();
  // Two samples a frame: 512 frames need 1024.
  std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * 2);
  // Both channels write into the one buffer, left from index 0 and right from index 1, each in
  // steps of 2, which gives L R L R.
  if (library_->fluid_synth_write_s16(engine.synth, frames, samples.data(), 0, 2, samples.data(), 1,
                                      2) != FLUID_OK) {
    throw PlatformError(kCannotCreate, "Cannot render");
  }
  return samples;
}

bool FluidPerformance::Rendering() const { return engine_ && engine_->Rendering(); }

// Like the queries below, this does not build the engine; before there is one the answer is 0.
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
  // Stays 0 without an engine; FluidSynth keeps the rate as a floating-point number, hence the
  // cast.
  double rate_hz = 0;
  if (engine_) library_->fluid_settings_getnum(engine_->settings, "synth.sample-rate", &rate_hz);
  return static_cast<std::int32_t>(rate_hz);
}

// When the body throws, the destructor does not run, but the members already built are destroyed,
// tune_ before engine_.
FluidSegmentState::FluidSegmentState(std::shared_ptr<FluidEngine> engine, const std::string& path,
                                     const std::vector<std::uint8_t>& midi)
    : engine_(std::move(engine)), tune_(std::make_unique<FluidTune>(*engine_)) {
  const FluidLibrary& fluid = engine_->fluid;
  tune_->player = fluid.new_fluid_player(engine_->synth);
  if (!tune_->player) throw PlatformError(kCannotCreate, "no MIDI player can be made");
  // Once from the start: a loop count of one.
  fluid.fluid_player_set_loop(tune_->player, 1);
  if (fluid.fluid_player_add_mem(tune_->player, midi.data(), midi.size()) != FLUID_OK ||
      fluid.fluid_player_play(tune_->player) != FLUID_OK) {
    throw PlatformError(kNotInitialised, path + ": the synthesizer cannot play it");
  }
}

void FluidSegmentState::WatchOutput() {
  // When opening the output left nothing rendering, there is nothing to stop and no watch starts.
  if (engine_->Rendering()) tune_->StartWatch();
}

// Defined here, where FluidTune is complete, as unique_ptr needs in order to delete it.
FluidSegmentState::~FluidSegmentState() = default;

bool FluidSegmentState::Playing() const {
  // Once the tune is marked ended, the player is not asked any more.
  return !tune_->ended &&
         engine_->fluid.fluid_player_get_status(tune_->player) == FLUID_PLAYER_PLAYING;
}

}  // namespace vortamis
