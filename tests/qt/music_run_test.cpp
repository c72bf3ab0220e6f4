#include <gtest/gtest.h>

#include "app/program.h"
#include "config/settings_store.h"
#include "music/fluid_music.h"
#include "null_runtime.h"
#include "platform/directx/software/software_directx.h"
#include "tiny_midi.h"

namespace vortamis {
namespace {

using namespace vortamis::testing;

// The null backend's saver with FluidSynth for its music.
class FluidNullRuntime : public NullRuntime {
 public:
  explicit FluidNullRuntime(FluidOutput output) : fluid(std::move(output)) {}
  std::unique_ptr<DirectXBackend> CreateDirectX() override {
    return std::make_unique<SoftwareDirectX>(display, [this] { return tick_ms; }, &fluid);
  }
  FluidMusic fluid;
};

std::vector<std::string> MusicTexts(const NullDisplay& display) {
  std::vector<std::string> texts;
  for (const auto& call : display.texts) {
    if (call.x == 0 && call.y >= 40 && call.y <= 80) texts.push_back(call.text);
  }
  return texts;
}

TEST(MusicRun, TheSaverRunsOnWhateverTheMusicDoes) {
  TempFolder folder;
  const auto odd_folder = folder.Path() / u8"Müsik 蜘蛛";
  std::filesystem::create_directory(odd_folder);
  const std::string tune = Utf8(odd_folder / u8"Rider – ça.mid");
  WriteFile(tune, TinyTune());
  const std::string broken = Utf8(folder.Path() / "broken.mid");
  const Bytes whole = TinyTune();
  WriteFile(broken, Bytes(whole.begin(), whole.end() - 3));

  FluidOutput offline;
  offline.rendered_by_caller = true;
  FluidOutput no_device;
  no_device.drivers = {"alsa"};
  no_device.settings = {{"audio.alsa.device", "vortamis-no-such-device"}};
  FluidOutput no_fluidsynth = offline;
  no_fluidsynth.library = "libvortamis-no-such-library.so.1";
  const struct {
    const char* what;
    FluidOutput output;
    std::string music_file;
    std::vector<std::string> texts;
    bool music_on;
    bool playing;
  } cases[] = {
      {"no sound device", no_device, tune, {"Initializing Sounds..."}, false, false},
      {"no FluidSynth", no_fluidsynth, tune, {"Initializing Sounds..."}, false, false},
      {"a tune in a folder outside ASCII", offline, tune,
       {"Initializing Sounds...", "Loading Music File...", tune}, true, true},
      {"a broken file", offline, broken,
       {"Initializing Sounds...", "Loading Music File...", broken}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FluidNullRuntime runtime(c.output);
    runtime.command_line = "/s";
    runtime.settings.values[{kApplicationName, kSettingsSection, kMusicFileKey}] = c.music_file;
    auto program = std::make_unique<Program>(runtime);
    int passes = 0;
    runtime.on_do_events = [&] {
      if (++passes >= 2) program->MainForm().Running = kFalse;
    };
    program->Start();
    EXPECT_EQ(passes, 2) << "the frame loop ran";
    EXPECT_EQ(MusicTexts(runtime.display), c.texts);
    EXPECT_EQ(program->MainForm().MusicOn, c.music_on ? kTrue : kFalse);
    EXPECT_EQ(static_cast<bool>(program->MainForm().SegState), c.playing);
  }
}

}  // namespace
}  // namespace vortamis
