#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

#include "backends/qt/music/fluid_music.h"
#include "platform/error.h"
#include "tiny_midi.h"

// What the world around the music may do during a run: a sound server that stops
// answering, a SoundFont that goes or changes under the synthesizer. The run must end on
// time and must not crash.

namespace vortamis {
namespace {

using namespace vortamis::testing;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kSoundPeak = 500;

std::int32_t Peak(const std::vector<std::int16_t>& samples) {
  std::int32_t peak = 0;
  for (std::int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<std::int32_t>(sample)));
  return peak;
}

// A piano note, then, half a second in, a change to the violin and a note of it: the
// violin's samples are read from the SoundFont only then.
Bytes ProgramChangeTune() {
  return Join({Header(0, 1),
               Chunk("MTrk", Join({{0x00, 0xC0, 0,             // piano
                                    0x00, 0x90, 60, 100,       // C for 0.25 s
                                    0x81, 0x70, 0x80, 60, 0,   //
                                    0x81, 0x70, 0xC0, 40,      // violin at 0.5 s
                                    0x00, 0x90, 67, 100,       // G for 0.5 s
                                    0x83, 0x60, 0x80, 67, 0},  //
                                   kEndOfTrack}))});
}

// The performance and the segment of `tune`, set up as the saver sets them up.
struct Rig {
  Rig(FluidOutput output, const std::string& tune)
      : music(std::move(output)),
        created(music.DirectMusicPerformanceCreate()),
        performance(dynamic_cast<FluidPerformance&>(*created)) {
    performance.SetPort(-1, 80);
    performance.SetMasterAutoDownload(true);
    segment = music.DirectMusicLoaderCreate()->LoadSegment(tune);
  }

  FluidMusic music;
  std::unique_ptr<DirectMusicPerformanceBackend> created;
  FluidPerformance& performance;
  std::shared_ptr<DirectMusicSegmentBackend> segment;
};

// A "sound server" that stops answering: a pipe the file driver writes into. When it
// `answers_at_first`, it takes the first blocks and then stops reading, and writes block
// once the pipe is full, as they do into a stopped server's socket; otherwise the driver's
// open itself waits, for a reader that never comes. Wake() makes it read, to the end.
class FrozenServer {
 public:
  FrozenServer(const std::filesystem::path& pipe, bool answers_at_first) : path_(pipe) {
    if (mkfifo(pipe.c_str(), 0600) != 0) throw std::runtime_error("no fifo");
    // Opened before the driver so that its open does not wait for a reader.
    if (answers_at_first) fd_ = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  ~FrozenServer() {
    Wake();
    reading_ = false;
    drain_.wait();
    close(fd_);
  }
  // Reads on a thread from now on, a reader always there for a late open; returns at once.
  void Wake() {
    if (drain_.valid()) return;
    if (fd_ < 0) fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    drain_ = std::async(std::launch::async, [this] {
      char buffer[4096];
      while (reading_) {
        if (read(fd_, buffer, sizeof buffer) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  // Waits up to `limit` until no writer of this process has the pipe open any more.
  bool WritersGone(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Writers() > 0) {
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

 private:
  int Writers() const {
    int opened = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      if (std::filesystem::read_symlink(fd.path(), error) == path_) ++opened;
    }
    return opened - (fd_ >= 0 ? 1 : 0);
  }

  std::filesystem::path path_;
  int fd_ = -1;
  std::atomic<bool> reading_{true};
  std::future<void> drain_;
};

FluidOutput IntoPipe(const std::filesystem::path& pipe) {
  FluidOutput output;
  output.drivers = {"file"};
  output.settings = {{"audio.file.name", pipe.string()}, {"audio.file.type", "raw"},
                     {"audio.file.format", "s16"}};
  return output;
}

// The bounds on the output's close and open, with room for a busy machine; a server that
// never answers again is waited for forever.
constexpr std::chrono::milliseconds kEndsOnTime{2000};
constexpr std::chrono::milliseconds kOpensOnTime{3000};

// A run ended while the output is stuck in a write that never returns: the run's end
// waits about a second at most, and what the stuck thread still uses stays valid until it
// comes back.
TEST(MusicHazard, ARunEndsOnTimeWhenTheSoundServerStopsAnswering) {
  TempFolder folder;
  const auto pipe = folder.Path() / "server";
  FrozenServer server(pipe, true);
  const std::string tune = Utf8(folder.Path() / "dense.mid");
  WriteFile(tune, DenseTune(2000));
  auto rig = std::make_unique<Rig>(IntoPipe(pipe), tune);
  auto state = rig->performance.PlaySegment(*rig->segment, 0, 0);
  ASSERT_TRUE(rig->performance.Rendering());
  // 64 KiB of pipe hold under 0.4 s of the tune: the writer is stuck well before this.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));

  auto ended = std::async(std::launch::async, [&] {
    const auto start = Clock::now();
    state.reset();
    rig.reset();
    return Clock::now() - start;
  });
  const bool on_time = ended.wait_for(kEndsOnTime) == std::future_status::ready;
  server.Wake();
  EXPECT_TRUE(on_time) << "the run's end waited for the stuck output";
  EXPECT_TRUE(server.WritersGone(std::chrono::milliseconds(5000)))
      << "once the server answers again, the output left behind ends";
}

// A server that does not answer from the start: the sound device's probe and the tune's
// output each give up after about two seconds, and the run goes on silent.
TEST(MusicHazard, ARunStartsOnTimeWhenTheSoundServerDoesNotAnswer) {
  TempFolder folder;
  const auto pipe = folder.Path() / "server";
  FrozenServer server(pipe, false);
  const std::string tune = Utf8(folder.Path() / "tune.mid");
  WriteFile(tune, TinyTune());
  std::unique_ptr<Rig> rig;
  std::shared_ptr<DirectMusicSegmentStateBackend> state;
  auto started = std::async(std::launch::async, [&] {
    rig = std::make_unique<Rig>(IntoPipe(pipe), tune);
    EXPECT_THROW(rig->music.DirectSoundCreate(""), PlatformError) << "no sound device";
    EXPECT_THROW(state = rig->performance.PlaySegment(*rig->segment, 0, 0), PlatformError);
    EXPECT_FALSE(rig->performance.Rendering());
    rig.reset();
  });
  const bool on_time = started.wait_for(2 * kOpensOnTime) == std::future_status::ready;
  server.Wake();
  EXPECT_TRUE(on_time) << "the start waited for the server";
  EXPECT_TRUE(server.WritersGone(std::chrono::milliseconds(5000)))
      << "once the server answers, the outputs opened late are closed";
}

// The SoundFont changed on disk after the tune has started and before its program change
// reads new samples: the tune plays on to its end. Where the file's old contents are still
// there to read (deleted, or renamed over), the new instrument is heard.
TEST(MusicHazard, TheSoundFontMayGoOrChangeDuringATune) {
  const std::filesystem::path system_soundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  if (!std::filesystem::exists(system_soundfont)) GTEST_SKIP() << "timgm6mb-soundfont missing";
  TempFolder folder;
  const std::string tune = Utf8(folder.Path() / "change.mid");
  WriteFile(tune, ProgramChangeTune());
  const auto soundfont = folder.Path() / "gm.sf2";
  const auto size = std::filesystem::file_size(system_soundfont);
  const auto replace_with = [&](const Bytes& bytes) {
    WriteFile(folder.Path() / "new.sf2", bytes);
    std::filesystem::rename(folder.Path() / "new.sf2", soundfont);
  };
  const auto overwrite = [&](std::uint8_t byte) {
    std::fstream file(soundfont, std::ios::in | std::ios::out | std::ios::binary);
    const std::string bytes(size, static_cast<char>(byte));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  const struct {
    const char* what;
    std::function<void()> change;
    bool heard;  // the violin sounds after the change
  } cases[] = {
      {"deleted", [&] { std::filesystem::remove(soundfont); }, true},
      {"renamed over by another file", [&] { replace_with(TinyTune()); }, true},
      {"cut to half in place", [&] { std::filesystem::resize_file(soundfont, size / 2); }, false},
      {"cut to nothing in place", [&] { std::filesystem::resize_file(soundfont, 0); }, false},
      {"overwritten in place", [&] { overwrite(0xA5); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::copy_file(system_soundfont, soundfont,
                               std::filesystem::copy_options::overwrite_existing);
    FluidOutput output;
    output.rendered_by_caller = true;
    output.soundfont = Utf8(soundfont);
    Rig rig(output, tune);
    auto state = rig.performance.PlaySegment(*rig.segment, 0, 0);
    const std::int32_t quarter_second = rig.performance.SampleRate() / 4;
    EXPECT_GT(Peak(rig.performance.Render(quarter_second)), kSoundPeak) << "the piano";
    c.change();
    rig.performance.Render(quarter_second);
    const std::int32_t violin = Peak(rig.performance.Render(quarter_second * 2));
    if (c.heard) {
      EXPECT_GT(violin, kSoundPeak) << "the violin";
    }
    const auto& playing = dynamic_cast<const FluidSegmentState&>(*state);
    for (int block = 0; block < 40 && playing.Playing(); ++block) rig.performance.Render(quarter_second);
    EXPECT_FALSE(playing.Playing()) << "the tune played to its end";
  }
}

}  // namespace
}  // namespace vortamis
