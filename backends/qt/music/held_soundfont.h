#pragma once

#include <fluidsynth.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vortamis {

class FluidLibrary;

// A SoundFont opened once and read through that one descriptor for as long as the
// synthesizer may read it. The synthesizer reads an instrument's samples only when a tune
// first selects it, and reads the file's directory again each time: a file deleted or
// renamed over meanwhile is still read as it was, and the directory, kept from the first
// reading, still describes it. A read the file can no longer give (it was cut short) fails,
// and the synthesizer leaves that instrument silent.
class HeldSoundFont {
 public:
  // Holds the file at `path`; null when it does not open. While a holder lives, the
  // synthesizers of `ReadThroughHeldSoundFonts` read that path through it.
  static std::shared_ptr<HeldSoundFont> Open(const std::string& path);
  ~HeldSoundFont();
  HeldSoundFont(const HeldSoundFont&) = delete;
  HeldSoundFont& operator=(const HeldSoundFont&) = delete;

  // The size when it was opened: the one the synthesizer's reading was made for.
  std::int64_t Size() const { return size_; }
  // False unless all `count` bytes at `offset` were read.
  bool Read(std::int64_t offset, void* buffer, std::int64_t count);
  // The first reading ends: later ones find its reads in memory.
  void EndFirstReading();

 private:
  HeldSoundFont(int fd, std::int64_t size) : fd_(fd), size_(size) {}
  bool FromFile(std::int64_t offset, void* buffer, std::int64_t count) const;
  bool FromFirstReading(std::int64_t offset, void* buffer, std::int64_t count) const;
  void Keep(std::int64_t offset, const void* buffer, std::int64_t count);

  const int fd_;
  const std::int64_t size_;
  std::mutex mutex_;
  bool first_reading_ = true;
  // The first reading's bytes, in runs of consecutive reads, by where each run starts.
  std::map<std::int64_t, std::vector<std::uint8_t>> first_reads_;
};

// Makes `synth` load its SoundFonts through their holders; before any SoundFont loads. A
// path no holder holds does not load through this loader. False when no loader can be made.
bool ReadThroughHeldSoundFonts(const FluidLibrary& fluid, fluid_settings_t* settings,
                               fluid_synth_t* synth);

}  // namespace vortamis
