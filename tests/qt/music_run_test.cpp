/*
 * Runs the whole saver program on the null backend with FluidSynth as its music, and checks that
 * trouble with the music neither stops the frame loop nor goes unexplained. Each case builds a
 * runtime from a FluidOutput, stores the music file's path in the settings, installs a hook that
 * ends the frame loop and then calls Start(). The results are read from the recorded display
 * texts, the main form's music state and the lines passed to the report callback.
 */
#include <gtest/gtest.h>

#include "app/program.h"
#include "backends/null/null_runtime.h"
#include "backends/qt/music/fluid_music.h"
#include "config/settings_store.h"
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
    // The backend gets a pointer to fluid and a clock that reads this object, so the runtime has
    // to outlive it. The tests declare the program after the runtime, so it is destroyed first.
    return std::make_unique<SoftwareDirectX>(display, [this] { return tick_ms; }, &fluid);
  }
  FluidMusic fluid;
};

// Picks the music's start-up messages by their place, the left edge with y from 40 to 80, and
// keeps the order in which they were drawn.
std::vector<std::string> MusicTexts(const NullDisplay& display) {
  std::vector<std::string> texts;
  for (const auto& call : display.texts) {
    if (call.x == 0 && call.y >= 40 && call.y <= 80) texts.push_back(call.text);
  }
  return texts;
}

TEST(MusicRun, TheSaverRunsOnWhateverTheMusicDoes) {
  TempFolder folder;
  // Both the folder and the tune have names outside ASCII, so the path must survive as UTF-8 from
  // the settings to the player and the display.
  const auto odd_folder = folder.Path() / u8"Müsik 蜘蛛";
  std::filesystem::create_directory(odd_folder);
  const std::string tune = Utf8(odd_folder / u8"Rider – ça.mid");
  WriteFile(tune, TinyTune());
  const std::string broken = Utf8(folder.Path() / "broken.mid");
  const Bytes whole = TinyTune();
  // The tune without its last three bytes: it still begins like a MIDI file but ends too early.
  WriteFile(broken, Bytes(whole.begin(), whole.end() - 3));

  FluidOutput offline;
  // Lets the tests with a working synthesizer run on a machine without a sound device.
  offline.rendered_by_caller = true;
  FluidOutput no_device;
  // Allows a single driver and points it at a device that does not exist, so no other output can
  // step in.
  no_device.drivers = {"alsa"};
  no_device.settings = {{"audio.alsa.device", "vortamis-no-such-device"}};
  FluidOutput no_fluidsynth = offline;
  no_fluidsynth.library = "libvortamis-no-such-library.so.1";
  // Without a device or library the start-up stops after its first text and the music is off. A
  // broken file gets further: its path is shown and the music stays on, but nothing plays. So
  // music_on and playing are separate columns.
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
    // This hook is what ends the frame loop. It stops on the second pass and not the first, to
    // show that the loop comes round again whatever the music did. It has to be set before
    // Start(), which returns only after the loop.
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

// When the tune cannot play, one line says why, naming what to put right; the libraries'
// own lines stay off standard error. A tune that plays says nothing.
TEST(MusicRun, OneLineSaysWhyTheTuneIsSilent) {
  TempFolder folder;
  const std::string tune = Utf8(folder.Path() / "tune.mid");
  WriteFile(tune, TinyTune());
  const std::string text = Utf8(folder.Path() / "notes.mid");
  WriteFile(text, Bytes{'a', ' ', 't', 'u', 'n', 'e', '\n'});
  const std::string random_bytes = Utf8(folder.Path() / "random.mid");
  Bytes noise(300);
  // A fixed sequence, 7, 158, 53 and so on modulo 256, so each run sees the same bytes. It does
  // not begin with MThd, so it has no MIDI header chunk.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 151 + 7);
  WriteFile(random_bytes, noise);
  const std::string a_folder = Utf8(folder.Path() / "folder.mid");
  std::filesystem::create_directory(a_folder);
  const std::string missing = Utf8(folder.Path() / "missing.mid");
  const std::string missing_soundfont = Utf8(folder.Path() / "missing.sf2");
  // A SoundFont's RIFF header and nothing a SoundFont needs behind it.
  const std::string damaged_soundfont = Utf8(folder.Path() / "damaged.sf2");
  // The sizes are right for what is there: 16 bytes follow the RIFF size, and the list holds the 4
  // of INFO. The file therefore passes as a SoundFont by its header and fails only when it is
  // loaded, unlike the tune given as a SoundFont.
  WriteFile(damaged_soundfont, Bytes{'R', 'I', 'F', 'F', 16, 0, 0, 0, 's', 'f', 'b', 'k', 'L',
                                     'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'});

  FluidOutput offline;
  offline.rendered_by_caller = true;
  // Copies the offline output and applies one change, so each such case differs from the tune that
  // plays only in what it names.
  const auto with = [&](auto change) {
    FluidOutput output = offline;
    change(output);
    return output;
  };
  const std::string prefix = "vortamis: no music: ";
  // The expected lines leave out the common prefix, which is added when they are compared.
  const struct {
    const char* what;
    FluidOutput output;
    std::string music_file;
    std::string line;  // empty: none
  } cases[] = {
      {"a tune that plays", offline, tune, ""},
      {"a missing file", offline, missing, missing + ": no such file"},
      {"a folder", offline, a_folder, a_folder + ": a folder, not a file"},
      {"a text file named .mid", offline, text,
       text + ": not a Standard MIDI File (no header chunk)"},
      {"random bytes", offline, random_bytes,
       random_bytes + ": not a Standard MIDI File (no header chunk)"},
      {"no music file chosen", offline, "",
       "no music file chosen: choose one in the saver's settings"},
      {"no SoundFont where FluidSynth looks for its default",
       with([&](FluidOutput& o) { o.settings = {{"synth.default-soundfont", missing_soundfont}}; }),
       tune, "no General MIDI SoundFont installed: install timgm6mb-soundfont"},
      {"a SoundFont given that does not exist",
       with([&](FluidOutput& o) { o.soundfont = missing_soundfont; }), tune,
       "the SoundFont " + missing_soundfont + " does not exist"},
      {"a SoundFont that is not one", with([&](FluidOutput& o) { o.soundfont = tune; }), tune,
       "the SoundFont " + tune + " is not a SoundFont file"},
      {"a damaged SoundFont", with([&](FluidOutput& o) { o.soundfont = damaged_soundfont; }), tune,
       "the SoundFont " + damaged_soundfont + " is damaged and does not load: install it again"},
      {"no FluidSynth library",
       with([](FluidOutput& o) { o.library = "libvortamis-no-such-library.so.1"; }), tune,
       "the FluidSynth library libvortamis-no-such-library.so.1 is not installed: "
       "install FluidSynth"},
      {"a library that is not FluidSynth",
       with([](FluidOutput& o) { o.library = "libm.so.6"; }), tune,
       "the library libm.so.6 is not a FluidSynth this program can use (it lacks "
       "new_fluid_settings): install FluidSynth 2"},
      {"no audio output",
       with([](FluidOutput& o) {
         // The drivers matter only when the output is not rendered by the caller, so this case has
         // to turn that off as well.
         o.rendered_by_caller = false;
         o.drivers = {"vortamis-no-such-driver"};
       }),
       tune,
       "no audio output opens (tried vortamis-no-such-driver): check that the sound server runs "
       "and a sound device is there"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines;
    FluidOutput output = c.output;
    // Must be set before the runtime is built, since the runtime takes its own copy of the output.
    // The list is new for each case.
    output.report = [&](const std::string& line) { lines.push_back(line); };
    FluidNullRuntime runtime(output);
    runtime.command_line = "/s";
    runtime.settings.values[{kApplicationName, kSettingsSection, kMusicFileKey}] = c.music_file;
    auto program = std::make_unique<Program>(runtime);
    // One pass is enough here, because the reason for the silence is reported by then.
    runtime.on_do_events = [&] { program->MainForm().Running = kFalse; };
    ::testing::internal::CaptureStderr();
    program->Start();
    const std::string standard_error = ::testing::internal::GetCapturedStderr();
    // The program's own line goes to the callback, so anything caught here was written past it.
    EXPECT_EQ(standard_error, "") << "nothing from the libraries themselves";
    if (c.line.empty()) {
      // The message is evaluated only when the expectation fails, and then there is a first line
      // to show.
      EXPECT_TRUE(lines.empty()) << lines.front();
    } else {
      // Compares the whole list, so a second line about the same trouble fails too.
      EXPECT_EQ(lines, std::vector<std::string>{prefix + c.line});
    }
  }
}

}  // namespace
}  // namespace vortamis
