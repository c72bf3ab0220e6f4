/*
 * Plays no sound but logs the music calls as text, so that their order and arguments can be
 * compared. NullMusic hands out the sound, loader and performance objects, and the loader in turn
 * makes segments; those that record write into the one log of the NullMusic that made them. Its
 * flags and its list of paths decide which calls fail.
 */
#include "backends/null/null_music.h"

#include <algorithm>

#include "platform/directx/types.h"
#include "platform/error.h"

namespace vortamis {
namespace {

constexpr std::int32_t kNotMidi = static_cast<std::int32_t>(0x88781000u);

// Shared base of the recording objects. It holds a reference, so the NullMusic must outlive every
// object it handed out.
class Recorder {
 public:
  explicit Recorder(NullMusic& music) : music_(music) {}
  void Record(const std::string& call) { music_.Record(call); }

 protected:
  NullMusic& music_;
};

class NullSound : public DirectSoundBackend, Recorder {
 public:
  using Recorder::Recorder;
  void SetCooperativeLevel(WindowHandle, std::int32_t level) override {
    Record("SetCooperativeLevel " + std::to_string(level));
  }
};

class NullSegment : public DirectMusicSegmentBackend, Recorder {
 public:
  using Recorder::Recorder;
  void SetStandardMidiFile() override { Record("SetStandardMidiFile"); }
};

class NullSegmentState : public DirectMusicSegmentStateBackend {};

class NullLoader : public DirectMusicLoaderBackend, Recorder {
 public:
  using Recorder::Recorder;
  void SetSearchDirectory(const std::string& path) override {
    Record("SetSearchDirectory '" + path + "'");
  }
  std::shared_ptr<DirectMusicSegmentBackend> LoadSegment(const std::string& path) override {
    // Recorded before the path is looked up, so a refused load appears in the log too.
    Record("LoadSegment " + path);
    const auto& files = music_.midi_files;
    // The path must equal an entry of midi_files exactly, letter case included; no file is opened
    // and the search directory plays no part.
    if (std::find(files.begin(), files.end(), path) == files.end()) {
      throw PlatformError(kNotMidi, "Not a MIDI file");
    }
    return std::make_shared<NullSegment>(music_);
  }
};

class NullPerformance : public DirectMusicPerformanceBackend, Recorder {
 public:
  using Recorder::Recorder;
  void Init(DirectSoundBackend* sound, WindowHandle window) override {
    // Logs whether a sound object was passed, not which one: "Init sound 5" or "Init none 5".
    Record(std::string("Init ") + (sound ? "sound" : "none") + " " + std::to_string(window));
  }
  void SetPort(std::int32_t port, std::int32_t groups) override {
    Record("SetPort " + std::to_string(port) + " " + std::to_string(groups));
  }
  void SetMasterAutoDownload(bool on) override {
    Record(std::string("SetMasterAutoDownload ") + (on ? "true" : "false"));
  }
  std::shared_ptr<DirectMusicSegmentStateBackend> PlaySegment(DirectMusicSegmentBackend&,
                                                              std::int32_t flags,
                                                              std::int32_t start) override {
    Record("PlaySegment " + std::to_string(flags) + " " + std::to_string(start));
    // Reached only if Record returned: a play that on_call makes fail is in the log but not in
    // `plays`.
    ++music_.plays;
    return std::make_shared<NullSegmentState>();
  }
};

}  // namespace

std::unique_ptr<DirectSoundBackend> NullMusic::DirectSoundCreate(const std::string&) {
  // Record comes before the check for a device, so on_call sees the attempt and may raise an error
  // of its own first.
  Record("DirectSoundCreate");
  if (no_sound_device) throw PlatformError(dserr::kNoDriver, "No sound device");
  return std::make_unique<NullSound>(*this);
}

std::unique_ptr<DirectMusicLoaderBackend> NullMusic::DirectMusicLoaderCreate() {
  Record("DirectMusicLoaderCreate");
  if (no_music_objects) throw PlatformError(429, "No music objects");
  return std::make_unique<NullLoader>(*this);
}

std::unique_ptr<DirectMusicPerformanceBackend> NullMusic::DirectMusicPerformanceCreate() {
  Record("DirectMusicPerformanceCreate");
  if (no_music_objects) throw PlatformError(429, "No music objects");
  return std::make_unique<NullPerformance>(*this);
}

}  // namespace vortamis
