#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace vortamis::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Chunk(const char* id, const Bytes& body) {
  Bytes chunk(id, id + 4);
  const auto size = static_cast<std::uint32_t>(body.size());
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<std::uint8_t>(size >> shift));
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

inline Bytes Header(std::uint8_t format, std::uint8_t tracks) {
  // 480 ticks a quarter note at the default 120 beats a minute: 240 ticks are 0.25 s.
  return Chunk("MThd", {0, format, 0, tracks, 0x01, 0xE0});
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

inline const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

// Three piano notes of a quarter second each, the last two in running status: 0.75 s.
inline Bytes TuneTrack() {
  return Chunk("MTrk", Join({{0x00, 0xC0, 0x00,                  // piano
                              0x00, 0x90, 60, 100, 0x81, 0x70, 0x80, 60, 0,   // C
                              0x00, 0x90, 64, 100, 0x81, 0x70, 64, 0,         // E, note-off as velocity 0
                              0x00, 67, 100, 0x81, 0x70, 67, 0},              // G
                             kEndOfTrack}));
}

inline Bytes TinyTune() { return Join({Header(0, 1), TuneTrack()}); }

inline constexpr double kTinyTuneSeconds = 0.75;

// An organ chord that sounds for as long as it is held, and End of Track after half a
// second: the notes are never let go, by their keys (`pedal` false) or by the sustain pedal
// (`pedal` true: the keys are let go, the pedal is not).
inline Bytes HeldNoteTune(bool pedal) {
  const Bytes organ = {0x00, 0xC0, 19};
  const Bytes pedal_down = {0x00, 0xB0, 64, 127};
  const Bytes chord = {0x00, 0x90, 60, 100, 0x00, 0x90, 67, 100};
  const Bytes half_a_second = {0x83, 0x60};  // 480 ticks
  const Bytes keys_up = {0x80, 60, 0, 0x00, 0x80, 67, 0, 0x00};
  const Bytes end = {0xFF, 0x2F, 0x00};
  if (!pedal) return Join({Header(0, 1), Chunk("MTrk", Join({organ, chord, half_a_second, end}))});
  return Join({Header(0, 1),
               Chunk("MTrk", Join({organ, pedal_down, chord, half_a_second, keys_up, end}))});
}

inline constexpr double kHeldNoteTuneSeconds = 0.5;

// A busy tune for tests of what happens while the synthesizer renders: 16 channels of
// chords with controller sweeps, a step every 20 ticks (about 21 ms), `steps` steps long.
inline Bytes DenseTune(int steps) {
  Bytes events;
  for (std::uint8_t channel = 0; channel < 16; ++channel) {
    events.insert(events.end(), {0x00, static_cast<std::uint8_t>(0xC0 | channel),
                                 static_cast<std::uint8_t>(channel * 8)});
  }
  for (int step = 0; step < steps; ++step) {
    const auto channel = static_cast<std::uint8_t>(step % 16);
    const auto note = static_cast<std::uint8_t>(40 + step % 48);
    const auto sweep = static_cast<std::uint8_t>(step % 128);
    events.insert(events.end(), {0x00, static_cast<std::uint8_t>(0xB0 | channel), 7, sweep,
                                 0x00, static_cast<std::uint8_t>(0xB0 | channel), 10, sweep,
                                 0x00, static_cast<std::uint8_t>(0x90 | channel), note, 100,
                                 20, static_cast<std::uint8_t>(0x80 | channel), note, 0});
  }
  events.insert(events.end(), kEndOfTrack.begin(), kEndOfTrack.end());
  return Join({Header(0, 1), Chunk("MTrk", events)});
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// UTF-8 text of a path, as the contract passes paths.
inline std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A folder of the test's own, removed when the test ends.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    for (;;) {
      path_ = std::filesystem::temp_directory_path() / ("vortamis-music-" + std::to_string(random()));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vortamis::testing
