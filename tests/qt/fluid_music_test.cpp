#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include <dlfcn.h>

#include "backends/qt/music/fluid_music.h"
#include "platform/error.h"
#include "tiny_midi.h"

namespace vortamis {
namespace {

using namespace vortamis::testing;

// Peak of the absolute sample values; FluidSynth dithers, so silence is a few units.
std::int32_t Peak(const std::vector<std::int16_t>& samples) {
  std::int32_t peak = 0;
  for (std::int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<std::int32_t>(sample)));
  return peak;
}

constexpr std::int32_t kSilencePeak = 4;
constexpr std::int32_t kDitherPeak = 1;  // the dither alone, where nothing sounds at all
constexpr std::int32_t kSoundPeak = 500;
// On a busy machine a driver's thread can write a few blocks before the tune's first note:
// the tune must sound within this many 50-ms blocks of the output's start.
constexpr std::size_t kDriverStartBlocks = 4;

// The first 50-ms block in which the tune sounds; past the end when it never does.
std::size_t FirstSoundingBlock(const std::vector<std::int32_t>& peaks) {
  const auto sounding = std::find_if(peaks.begin(), peaks.end(),
                                     [](std::int32_t peak) { return peak > kSoundPeak; });
  return static_cast<std::size_t>(sounding - peaks.begin());
}

FluidOutput Offline() {
  FluidOutput output;
  output.rendered_by_caller = true;
  return output;
}

class FluidMusicTest : public ::testing::Test {
 protected:
  TempFolder folder;

  std::string Write(const std::string& name, const Bytes& bytes) {
    const auto path = folder.Path() / std::filesystem::path(std::u8string(
                                          reinterpret_cast<const char8_t*>(name.data()), name.size()));
    WriteFile(path, bytes);
    return Utf8(path);
  }
};

// Refused: what is not a MIDI file, and what a reader would take out of bounds or into a
// division by zero.
TEST_F(FluidMusicTest, TheLoaderRefusesWhatCouldDoHarm) {
  FluidMusic music(Offline());
  auto loader = music.DirectMusicLoaderCreate();
  const Bytes tune = TinyTune();
  const Bytes track = TuneTrack();
  const std::string huge = Write("huge.mid", tune);
  std::filesystem::resize_file(huge, 16u * 1024u * 1024u + 1u);
  std::filesystem::create_directory(folder.Path() / "folder.mid");
  const auto one_track = [](const Bytes& events) { return Join({Header(0, 1), Chunk("MTrk", events)}); };

  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"an empty path", ""},
      {"a missing file", Utf8(folder.Path() / "missing.mid")},
      {"a directory", Utf8(folder.Path() / "folder.mid")},
      {"a text file", Write("notes.mid", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'm', 'i', 'd', 'i', '\n'})},
      {"an empty file", Write("empty.mid", {})},
      {"a file above 16 MiB", huge},
      {"a header without a track", Write("header.mid", Header(0, 1))},
      {"a header announcing no track", Write("none.mid", Join({Header(1, 0), track}))},
      {"an unknown format", Write("format3.mid", Join({Header(3, 1), track}))},
      {"no time division", Write("division.mid", Join({Chunk("MThd", {0, 0, 0, 1, 0, 0}), track}))},
      {"a header chunk shorter than its fields", Write("short.mid", Join({Chunk("MThd", {0, 0, 0, 1}), track}))},
      {"a data byte without a status", Write("nostatus.mid", one_track(Join({{0x00, 60, 100}, kEndOfTrack})))},
      {"a system message in a track", Write("system.mid", one_track(Join({{0x00, 0xF8}, kEndOfTrack})))},
      {"a channel message cut short by a status", Write("cut.mid", one_track(Join({{0x00, 0x90, 60, 0x90, 60, 100}, kEndOfTrack})))},
      {"a note cut short by its chunk's end", Write("end.mid", one_track({0x00, 0x90, 60}))},
      {"a meta event longer than its chunk", Write("meta.mid", one_track({0x00, 0xFF, 0x01, 0x10, 'a', 'b'}))},
      {"a system exclusive longer than its chunk", Write("sysex.mid", one_track({0x00, 0xF0, 0x7F, 0x7E, 0xF7}))},
      {"a delta time of five bytes", Write("delta.mid", one_track(Join({{0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100}, kEndOfTrack})))},
      {"a chunk longer than the file",
       Write("long.mid", Join({Header(0, 1), Bytes{'M', 'T', 'r', 'k', 0, 0, 1, 0}, kEndOfTrack}))},
      {"a second track cut short", Write("second.mid", Join({Header(1, 2), track, Bytes{'M', 'T', 'r', 'k', 0, 0, 0, 9, 0x00}}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(loader->LoadSegment(c.path), PlatformError);
  }
}

// Damaged but playable: the synthesizer is handed what it can play, and plays it.
TEST_F(FluidMusicTest, DamagedButPlayableFilesAreHeard) {
  FluidMusic music(Offline());
  auto loader = music.DirectMusicLoaderCreate();
  const Bytes track = TuneTrack();
  const Bytes open_track = Chunk("MTrk", {0x00, 0xC0, 0x00, 0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0});
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"a track without End of Track", Join({Header(0, 1), open_track})},
      {"fewer tracks than the header announces", Join({Header(1, 3), track})},
      {"fewer tracks, the last without End of Track", Join({Header(1, 4), track, open_track})},
      {"a tail too short to be a chunk where a track is missing", Join({Header(1, 2), track, {'M', 'T'}})},
      {"format 0 with two tracks", Join({Header(0, 2), open_track, track})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto created = music.DirectMusicPerformanceCreate();
    auto& performance = dynamic_cast<FluidPerformance&>(*created);
    performance.SetPort(-1, 80);
    performance.SetMasterAutoDownload(true);
    auto segment = loader->LoadSegment(Write("damaged.mid", c.bytes));
    auto state = performance.PlaySegment(*segment, 0, 0);
    EXPECT_GT(Peak(performance.Render(performance.SampleRate() / 4)), kSoundPeak);
  }
}

TEST_F(FluidMusicTest, EveryTruncatedCopyOfATuneIsRefused) {
  FluidMusic music(Offline());
  auto loader = music.DirectMusicLoaderCreate();
  const Bytes tune = TinyTune();
  for (std::size_t length = 0; length < tune.size(); ++length) {
    SCOPED_TRACE(length);
    const std::string path = Write("cut.mid", Bytes(tune.begin(), tune.begin() + static_cast<long>(length)));
    EXPECT_THROW(loader->LoadSegment(path), PlatformError);
  }
}

TEST_F(FluidMusicTest, TheLoaderTakesWholeFilesUnderAnyName) {
  FluidMusic music(Offline());
  auto loader = music.DirectMusicLoaderCreate();
  std::filesystem::create_directory(folder.Path() / u8"Ноты и 音楽");
  const struct {
    const char* what;
    std::string name;
    Bytes bytes;
  } cases[] = {
      {"one track", "tune.mid", TinyTune()},
      {"a folder and a name outside ASCII", "Ноты и 音楽/Mélodie – 蜘蛛.mid", TinyTune()},
      {"two tracks with an unknown chunk between them and bytes after them", "two.mid",
       Join({Header(1, 2), TuneTrack(), Chunk("XFIH", {1, 2, 3}), Chunk("MTrk", kEndOfTrack), {0, 0}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto segment = loader->LoadSegment(Write(c.name, c.bytes));
    ASSERT_NE(segment, nullptr);
    segment->SetStandardMidiFile();
  }
}

// The tune is rendered without a device: sound from its first note, silence after its end,
// and no second pass.
TEST_F(FluidMusicTest, ATunePlaysOnceFromItsStart) {
  FluidMusic music(Offline());
  auto sound = music.DirectSoundCreate("");
  auto loader = music.DirectMusicLoaderCreate();
  auto created = music.DirectMusicPerformanceCreate();
  auto& performance = dynamic_cast<FluidPerformance&>(*created);
  performance.Init(nullptr, 0);
  performance.SetPort(-1, 80);
  EXPECT_EQ(performance.Channels(), 256) << "80 groups of 16, as far as the synthesizer goes";
  performance.SetMasterAutoDownload(true);
  auto segment = loader->LoadSegment(Write("tune.mid", TinyTune()));
  segment->SetStandardMidiFile();
  auto state = performance.PlaySegment(*segment, 0, 0);
  auto& playing = dynamic_cast<FluidSegmentState&>(*state);

  const std::int32_t rate_hz = performance.SampleRate();
  const std::int32_t block_frames = rate_hz / 20;  // 50 ms
  EXPECT_GT(Peak(performance.Render(block_frames)), kSoundPeak) << "the first note sounds at once";

  // The notes end after 0.75 s; the player finishes once their release has died away.
  std::int32_t blocks = 1;
  std::int32_t blocks_with_sound = 1;
  constexpr std::int32_t kMaxBlocks = 20 * 20;
  for (; blocks < kMaxBlocks && playing.Playing(); ++blocks) {
    if (Peak(performance.Render(block_frames)) > kSilencePeak) ++blocks_with_sound;
  }
  EXPECT_FALSE(playing.Playing()) << "the player ends by itself";
  EXPECT_GE(blocks_with_sound, static_cast<std::int32_t>(kTinyTuneSeconds * 20));
  performance.Render(rate_hz * 3);  // the reverb's tail
  EXPECT_LE(Peak(performance.Render(rate_hz * 10)), kSilencePeak) << "ten seconds later, no repeat";
}

TEST_F(FluidMusicTest, NoSoundFontNoInstruments) {
  const std::string not_a_soundfont = Write("tune.mid", TinyTune());
  for (const std::string& soundfont : {Utf8(folder.Path() / "missing.sf2"), not_a_soundfont}) {
    SCOPED_TRACE(soundfont);
    FluidOutput output = Offline();
    output.soundfont = soundfont;
    FluidMusic music(output);
    auto performance = music.DirectMusicPerformanceCreate();
    performance->SetPort(-1, 80);
    EXPECT_THROW(performance->SetMasterAutoDownload(true), PlatformError);
  }
}

// The "no sound device" path: no driver of the list opens, neither for the sound device
// nor for a tune.
TEST_F(FluidMusicTest, NoSoundDeviceWhenNoDriverOpens) {
  FluidOutput no_such_device;
  no_such_device.drivers = {"alsa", "oss"};
  no_such_device.settings = {{"audio.alsa.device", "vortamis-no-such-device"},
                             {"audio.oss.device", Utf8(folder.Path() / "dsp")}};
  FluidOutput unknown_driver;
  unknown_driver.drivers = {"vortamis-no-such-driver"};
  const std::string tune = Write("tune.mid", TinyTune());
  for (const FluidOutput& output : {no_such_device, unknown_driver, FluidOutput{}}) {
    FluidMusic music(output);
    EXPECT_THROW(music.DirectSoundCreate(""), PlatformError);
    auto created = music.DirectMusicPerformanceCreate();
    auto& performance = dynamic_cast<FluidPerformance&>(*created);
    performance.SetPort(-1, 80);
    performance.SetMasterAutoDownload(true);
    auto segment = music.DirectMusicLoaderCreate()->LoadSegment(tune);
    EXPECT_THROW(performance.PlaySegment(*segment, 0, 0), PlatformError);
    EXPECT_FALSE(performance.Rendering());
  }
}

// Without FluidSynth the run has no sound, as without a device: a library that is not
// there, and one that is there but is not FluidSynth.
TEST_F(FluidMusicTest, NoSoundDeviceWithoutFluidSynth) {
  for (const char* library : {"libvortamis-no-such-library.so.1", "libm.so.6"}) {
    SCOPED_TRACE(library);
    FluidOutput output = Offline();
    output.library = library;
    FluidMusic music(output);
    try {
      music.DirectSoundCreate("");
      ADD_FAILURE() << "a sound device without FluidSynth";
    } catch (const PlatformError& error) {
      EXPECT_EQ(error.Number(), static_cast<std::int32_t>(0x88780078u)) << "DSERR_NODRIVER";
    }
    EXPECT_THROW(music.DirectMusicPerformanceCreate(), PlatformError);
  }
}

// A run that never sets up its music never maps FluidSynth; the first object that needs it
// loads it.
TEST_F(FluidMusicTest, FluidSynthIsLoadedOnlyWhenTheMusicIsSetUp) {
  const auto loaded = [] {
    void* handle = dlopen(VORTAMIS_FLUIDSYNTH_SONAME, RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
  };
  if (loaded()) GTEST_SKIP() << "loaded by an earlier test of this process";
  FluidMusic music;
  auto loader = music.DirectMusicLoaderCreate();
  EXPECT_NO_THROW(loader->LoadSegment(Write("tune.mid", TinyTune())));
  EXPECT_FALSE(loaded());
  FluidMusic offline(Offline());
  auto performance = offline.DirectMusicPerformanceCreate();
  EXPECT_TRUE(loaded());
}

// The program's output says why a tune is silent on standard error; the libraries' own lines
// reach it only where VORTAMIS_MUSIC_LOG asks for them.
TEST_F(FluidMusicTest, TheSystemDefaultSaysWhyOnStandardErrorAndLetsTheLibrariesSpeakOnRequest) {
  const char* before = std::getenv("VORTAMIS_MUSIC_LOG");
  const std::string kept = before ? before : "";
  const struct {
    const char* value;  // null: unset
    bool library_log;
  } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.value) {
      setenv("VORTAMIS_MUSIC_LOG", c.value, 1);
    } else {
      unsetenv("VORTAMIS_MUSIC_LOG");
    }
    const FluidOutput output = FluidOutput::SystemDefault();
    EXPECT_EQ(output.library_log, c.library_log);
    ASSERT_TRUE(output.report);
    ::testing::internal::CaptureStderr();
    output.report("vortamis: no music: why");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "vortamis: no music: why\n");
  }
  if (before) {
    setenv("VORTAMIS_MUSIC_LOG", kept.c_str(), 1);
  } else {
    unsetenv("VORTAMIS_MUSIC_LOG");
  }
}

// Samples of a raw stereo 16-bit file that a file driver wrote.
std::vector<std::int16_t> ReadSamples(const std::filesystem::path& raw) {
  std::ifstream in(raw, std::ios::binary);
  std::vector<std::int16_t> samples(std::filesystem::file_size(raw) / sizeof(std::int16_t));
  in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
  return samples;
}

// Peaks of consecutive blocks of `block_frames` stereo frames.
std::vector<std::int32_t> BlockPeaks(const std::vector<std::int16_t>& samples, std::size_t block_frames) {
  std::vector<std::int32_t> peaks;
  for (std::size_t start = 0; start < samples.size(); start += block_frames * 2) {
    const auto end = samples.begin() + static_cast<long>(std::min(samples.size(), start + block_frames * 2));
    peaks.push_back(Peak(std::vector<std::int16_t>(samples.begin() + static_cast<long>(start), end)));
  }
  return peaks;
}

// A file driver's output: raw stereo 16-bit samples.
FluidOutput RawFile(const std::filesystem::path& raw) {
  FluidOutput output;
  output.drivers = {"file"};
  output.settings = {{"audio.file.name", raw.string()}, {"audio.file.type", "raw"},
                     {"audio.file.format", "s16"}};
  return output;
}

// An empty driver name stands for the driver FluidSynth's settings name, as the system's
// default output does.
TEST_F(FluidMusicTest, AnEmptyDriverNameIsTheOneTheSettingsName) {
  const auto raw = folder.Path() / "out.raw";
  FluidOutput output = RawFile(raw);
  output.drivers = {"", "vortamis-no-such-driver"};
  output.settings.emplace_back("audio.driver", "file");
  FluidMusic music(output);
  EXPECT_NO_THROW(music.DirectSoundCreate(""));
  EXPECT_TRUE(std::filesystem::exists(raw)) << "the file driver opened";
}

// A performance set up as the saver sets it up, playing into a file driver's `raw` file, and
// the segment of `tune`.
struct FileDriverRig {
  FileDriverRig(const std::filesystem::path& raw, const std::string& tune)
      : music(RawFile(raw)),
        loader(music.DirectMusicLoaderCreate()),
        created(music.DirectMusicPerformanceCreate()),
        performance(dynamic_cast<FluidPerformance&>(*created)) {
    performance.SetPort(-1, 80);
    performance.SetMasterAutoDownload(true);
    segment = loader->LoadSegment(tune);
  }

  FluidMusic music;
  std::unique_ptr<DirectMusicLoaderBackend> loader;
  std::unique_ptr<DirectMusicPerformanceBackend> created;
  FluidPerformance& performance;
  std::shared_ptr<DirectMusicSegmentBackend> segment;
};

// Looks on while the driver plays, until the output stops by itself (20 s at most); the
// most voices seen sounding together.
int WatchUntilTheOutputStops(const FluidPerformance& performance) {
  int max_voices = 0;
  for (int poll = 0; poll < 1000 && performance.Rendering(); ++poll) {
    max_voices = std::max(max_voices, performance.ActiveVoices());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return max_voices;
}

// Through a real driver: FluidSynth's threads play the tune into a file while this thread
// only looks on. Once the tune is over and no voice sounds, the driver stops and nothing
// renders; what it rendered holds the whole tune once, its last note's release and the
// reverb's tail included.
TEST_F(FluidMusicTest, ADriverPlaysTheTuneOnItsOwnThreadsAndStopsOnceItHasDiedAway) {
  const auto raw = folder.Path() / "out.raw";
  FileDriverRig rig(raw, Write("tune.mid", TinyTune()));
  FluidPerformance& performance = rig.performance;
  auto state = performance.PlaySegment(*rig.segment, 0, 0);
  const auto& playing = dynamic_cast<const FluidSegmentState&>(*state);

  const int max_voices = WatchUntilTheOutputStops(performance);
  ASSERT_FALSE(performance.Rendering()) << "the output stops by itself";
  // A SoundFont may layer two voices on one note (FluidR3 does), so at least one per note.
  EXPECT_GE(max_voices, 3) << "the three notes were seen sounding together";
  EXPECT_EQ(performance.ActiveVoices(), 0);
  EXPECT_FALSE(playing.Playing());

  const auto rendered_bytes = std::filesystem::file_size(raw);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(std::filesystem::file_size(raw), rendered_bytes) << "nothing renders after the stop";

  const auto peaks = BlockPeaks(ReadSamples(raw), performance.SampleRate() / 20);  // 50-ms blocks
  ASSERT_GT(peaks.size(), 30u);
  const std::size_t first_sound = FirstSoundingBlock(peaks);
  EXPECT_LT(first_sound, kDriverStartBlocks) << "the first note sounds at once";
  const auto last_sound = std::find_if(peaks.rbegin(), peaks.rend(),
                                       [](std::int32_t peak) { return peak > kSilencePeak; });
  const auto sound_blocks = static_cast<std::size_t>(peaks.rend() - last_sound);
  EXPECT_GT(sound_blocks - std::min(first_sound, sound_blocks),
            static_cast<std::size_t>(kTinyTuneSeconds * 20) + 4)
      << "the release goes on after the last note ends";
  EXPECT_LE(sound_blocks + 10, peaks.size()) << "half a second of silence before the stop";
  EXPECT_TRUE(std::all_of(peaks.begin() + static_cast<long>(std::min(first_sound, sound_blocks)),
                          peaks.begin() + static_cast<long>(sound_blocks),
                          [](std::int32_t peak) { return peak > kDitherPeak; }))
      << "one stretch of sound: no gap, no second pass";
}

// The saver's order through a file driver: the sound device is probed (the output opens
// and closes at once), the port and the SoundFont set, the tune loaded and, when it
// loaded, played. The output opens only for a tune that loaded, and stops once that tune
// is over however it ends: the notes it leaves held are let go at its end.
TEST_F(FluidMusicTest, TheOutputOpensOnlyForATuneThatLoadedAndStopsOnceTheTuneIsOver) {
  const auto raw = folder.Path() / "out.raw";
  constexpr int kDenseSteps = 144;                    // about 3 s
  constexpr double kDenseStepSeconds = 20.0 / 960.0;  // 20 ticks at 960 ticks a second
  Bytes random_bytes(512);
  std::mt19937 random(21);
  for (auto& byte : random_bytes) byte = static_cast<std::uint8_t>(random());
  const struct {
    const char* what;
    std::string path;
    double tune_seconds;  // 0: the tune does not load
  } cases[] = {
      {"a missing file", Utf8(folder.Path() / "missing.mid"), 0},
      {"a text file named .mid", Write("notes.mid", Bytes{'t', 'u', 'n', 'e', '\n'}), 0},
      {"random bytes", Write("random.mid", random_bytes), 0},
      {"a tune that ends cleanly", Write("clean.mid", TinyTune()), kTinyTuneSeconds},
      {"a tune whose keys are still down at its end", Write("held.mid", HeldNoteTune(false)),
       kHeldNoteTuneSeconds},
      {"a tune whose sustain pedal is still down at its end",
       Write("pedal.mid", HeldNoteTune(true)), kHeldNoteTuneSeconds},
      {"a dense tune on 16 channels", Write("dense.mid", DenseTune(kDenseSteps)),
       kDenseSteps * kDenseStepSeconds},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FluidMusic music(RawFile(raw));
    music.DirectSoundCreate("");
    std::filesystem::remove(raw);
    auto created = music.DirectMusicPerformanceCreate();
    auto& performance = dynamic_cast<FluidPerformance&>(*created);
    performance.SetPort(-1, 80);
    performance.SetMasterAutoDownload(true);
    if (c.tune_seconds == 0) {
      EXPECT_THROW(music.DirectMusicLoaderCreate()->LoadSegment(c.path), PlatformError);
      EXPECT_FALSE(performance.Rendering());
      EXPECT_FALSE(std::filesystem::exists(raw)) << "no output was opened";
      continue;
    }
    auto segment = music.DirectMusicLoaderCreate()->LoadSegment(c.path);
    auto state = performance.PlaySegment(*segment, 0, 0);
    EXPECT_TRUE(performance.Rendering());
    const int max_voices = WatchUntilTheOutputStops(performance);
    ASSERT_FALSE(performance.Rendering()) << "the output stops by itself";
    EXPECT_GT(max_voices, 0);
    EXPECT_EQ(performance.ActiveVoices(), 0);
    EXPECT_FALSE(dynamic_cast<const FluidSegmentState&>(*state).Playing());

    // What the driver rendered, in 50-ms blocks: the tune, its release, the reverb's tail
    // and the wait before the stop, all within about two seconds of its end.
    const auto peaks = BlockPeaks(ReadSamples(raw), performance.SampleRate() / 20);
    EXPECT_LT(FirstSoundingBlock(peaks), peaks.size()) << "the tune was heard";
    EXPECT_LE(peaks.size(), static_cast<std::size_t>((c.tune_seconds + 3) * 20))
        << "the output stopped after " << peaks.size() << " blocks of 50 ms";
    EXPECT_LE(peaks.back(), kSilencePeak) << "silent before it stops";
  }
}

// Once the output has stopped, the SoundFont's samples leave memory; a tune played after
// that loads them again and is heard from its first note.
TEST_F(FluidMusicTest, TheSoundFontGoesWhenTheOutputStopsAndComesBackForTheNextTune) {
  const auto raw = folder.Path() / "out.raw";
  FileDriverRig rig(raw, Write("tune.mid", TinyTune()));
  FluidPerformance& performance = rig.performance;

  for (const char* pass : {"first tune", "second tune"}) {
    SCOPED_TRACE(pass);
    auto state = performance.PlaySegment(*rig.segment, 0, 0);
    EXPECT_EQ(performance.SoundFonts(), 1) << "loaded while the tune plays";
    // One voice or more per note, as the system's SoundFont layers them.
    EXPECT_GE(WatchUntilTheOutputStops(performance), 3);
    ASSERT_FALSE(performance.Rendering()) << "the output stops by itself";
    EXPECT_EQ(performance.SoundFonts(), 0) << "unloaded once the output has stopped";
    const auto peaks = BlockPeaks(ReadSamples(raw), performance.SampleRate() / 20);
    EXPECT_LT(FirstSoundingBlock(peaks), kDriverStartBlocks) << "the first note sounds at once";
    // The next output writes a new file: only what the next tune renders.
    std::filesystem::remove(raw);
  }
}

// Runs ended mid-tune, as a key press ends them: the objects go in the saver window's
// order (segment state, segment, performance) while the driver's thread renders a busy
// tune. Each teardown must stop the driver before it frees what the driver reads.
TEST_F(FluidMusicTest, RunsEndedMidTuneTearDownWhileTheDriverRenders) {
  FluidMusic music(RawFile("/dev/null"));
  auto loader = music.DirectMusicLoaderCreate();
  const std::string tune = Write("dense.mid", DenseTune(6000));
  constexpr int kRuns = 40;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    auto performance = music.DirectMusicPerformanceCreate();
    performance->SetPort(-1, 80);
    performance->SetMasterAutoDownload(true);
    auto segment = loader->LoadSegment(tune);
    auto state = performance->PlaySegment(*segment, 0, 0);
    ASSERT_TRUE(dynamic_cast<const FluidSegmentState&>(*state).Playing());
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + run * 7 % 90));
    state.reset();
    segment.reset();
    performance.reset();
  }
}

}  // namespace
}  // namespace vortamis
