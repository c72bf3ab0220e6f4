/*
 * Runs the program with "/s" on the null backend and checks what its music set-up left behind: the
 * texts drawn, the calls recorded by the music backend and the form's MusicOn flag. Settings,
 * sound device and loadable files have to be arranged before Start, because Start goes through the
 * set-up and the frame loop in one call. Each run stops after one pass, which is enough to show
 * that the loop was reached whatever became of the music.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "config/settings_store.h"
#include "saver_fixture.h"

namespace vortamis {
namespace {

using testing::SaverFixture;

// Picks the set-up messages out of all drawn texts by position alone: column 0, rows 40 to 80
// inclusive. The clock text, drawn at x 550, therefore stays out of the comparison. Order is kept,
// so back() is the message drawn last.
std::vector<std::string> MusicTexts(const NullDisplay& display) {
  std::vector<std::string> texts;
  for (const auto& call : display.texts) {
    if (call.y >= 40 && call.y <= 80 && call.x == 0) texts.push_back(call.text);
  }
  return texts;
}

// Writes straight into the store's map, past the backend's own write path, so the later check that
// the run wrote nothing still sees a count of 0.
void SetSetting(NullRuntime& runtime, const char* key, const std::string& value) {
  runtime.settings.values[{kApplicationName, kSettingsSection, key}] = value;
}

// The flag and the playing are separate results. Only the exact text "False" or a missing sound
// device turns MusicOn off; a file that fails to load leaves it on with 0 plays. The number of
// texts shows how far the set-up came: none when switched off, one without a device, three once a
// path was tried.
TEST(Music, OutcomesOfTheSetUp) {
  const std::string default_path = "/opt/vortamis/Rider.mid";
  const struct {
    const char* what;
    const char* play;  // nullptr: absent
    const char* music_file;
    bool sound_device;
    bool file_loads;
    bool music_on;
    std::vector<std::string> texts;
    int plays;
  } cases[] = {
      {"music off", "False", nullptr, true, true, false, {}, 0},
      {"lower-case false still plays", "false", nullptr, true, true, true,
       {"Initializing Sounds...", "Loading Music File...", default_path}, 1},
      {"no setting plays the default file", nullptr, nullptr, true, true, true,
       {"Initializing Sounds...", "Loading Music File...", default_path}, 1},
      {"no sound device", nullptr, nullptr, false, true, false, {"Initializing Sounds..."}, 0},
      {"a file that does not load", "True", "/music/missing.mid", true, false, true,
       {"Initializing Sounds...", "Loading Music File...", "/music/missing.mid"}, 0},
      {"an empty path", "True", "", true, false, true,
       {"Initializing Sounds...", "Loading Music File...", ""}, 0},
      {"the chosen file", "True", "/music/tune.mid", true, true, true,
       {"Initializing Sounds...", "Loading Music File...", "/music/tune.mid"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SaverFixture saver;
    saver.stop_after_passes = 1;
    // A null entry writes no setting at all, which is a different case from the empty path "" that
    // is stored and then drawn as an empty text.
    if (c.play) SetSetting(saver.runtime, kPlayKey, c.play);
    if (c.music_file) SetSetting(saver.runtime, kMusicFileKey, c.music_file);
    saver.runtime.music.no_sound_device = !c.sound_device;
    if (c.file_loads) saver.runtime.music.midi_files = {c.music_file ? c.music_file : default_path};
    saver.Start("/s");
    EXPECT_EQ(saver.Form().MusicOn, c.music_on ? kTrue : kFalse);
    EXPECT_EQ(MusicTexts(saver.runtime.display), c.texts);
    EXPECT_EQ(saver.runtime.music.plays, c.plays);
    EXPECT_EQ(saver.passes, 1) << "the run goes on whatever the music did";
    EXPECT_EQ(saver.runtime.settings.writes, 0);
  }
}

TEST(Music, AMusicFileLongerThanAnyPathIsDrawnAndLoadedCutToThePathLimit) {
  SaverFixture saver;
  saver.stop_after_passes = 1;
  // 4,000,001 bytes. Both the drawn text and the load call must hold the same first MaxPathBytes()
  // bytes.
  const std::string huge = "/" + std::string(4'000'000, 'a');
  SetSetting(saver.runtime, kMusicFileKey, huge);
  saver.Start("/s");
  const std::string cut = huge.substr(0, saver.runtime.MaxPathBytes());
  EXPECT_EQ(MusicTexts(saver.runtime.display).back(), cut);
  // Index 8 is the ninth call, after the eight set-up steps listed in the next test; a step added
  // before the load moves it.
  EXPECT_EQ(saver.runtime.music.calls.at(8), "LoadSegment " + cut);
}

TEST(Music, StepsInTheirOrderAndNothingReleasedBeforeTheFormGoes) {
  SaverFixture saver;
  saver.stop_after_passes = 1;
  saver.runtime.music.midi_files = {"/opt/vortamis/Rider.mid"};
  saver.Start("/s");
  // The whole list is compared, so an additional call, such as a stop or release at unload, fails
  // the test just as a wrong order does.
  const std::vector<std::string> expected = {
      "DirectSoundCreate",       "SetCooperativeLevel 2",
      "DirectMusicLoaderCreate", "DirectMusicPerformanceCreate",
      "Init none 0",             "SetPort -1 80",
      "SetSearchDirectory ''",   "SetMasterAutoDownload true",
      "LoadSegment /opt/vortamis/Rider.mid", "SetStandardMidiFile",
      "PlaySegment 0 0"};
  EXPECT_EQ(saver.runtime.music.calls, expected);
  // The run is over and Form1 unloaded, but it still holds the playing tune.
  EXPECT_FALSE(saver.Form().IsLoaded());
  // These references outlive the unloading, and dropping them there would let go of the tune while
  // it is still playing.
  EXPECT_TRUE(static_cast<bool>(saver.Form().SegState));
  EXPECT_TRUE(static_cast<bool>(saver.Form().Perf));
}

TEST(Music, FailedObjectsAreSkippedAndThePlayFlagIsReadOnce) {
  SaverFixture saver;
  saver.stop_after_passes = 1;
  saver.runtime.music.no_music_objects = true;
  saver.Start("/s");
  EXPECT_EQ(saver.Form().MusicOn, kTrue);
  EXPECT_EQ(MusicTexts(saver.runtime.display).size(), 3u);
  EXPECT_EQ(saver.runtime.music.plays, 0);
  // The count covers the entire run, so a repeated lookup of the play flag would push it above
  // two.
  EXPECT_EQ(saver.runtime.settings.reads, 2);
}

TEST(Music, AStoreThatCannotBeReadGivesTheDefaults) {
  // Two ways to have no usable settings: true gives a store that exists but cannot be read, false
  // gives no store at all. Both must end like an absent setting, with the default file played
  // once.
  for (const bool has_store : {true, false}) {
    SaverFixture saver;
    saver.stop_after_passes = 1;
    saver.runtime.settings.unreadable = has_store;
    saver.runtime.has_settings = has_store;
    saver.runtime.music.midi_files = {"/opt/vortamis/Rider.mid"};
    saver.Start("/s");
    EXPECT_EQ(saver.Form().MusicOn, kTrue);
    EXPECT_EQ(saver.runtime.music.plays, 1);
  }
}

}  // namespace
}  // namespace vortamis
