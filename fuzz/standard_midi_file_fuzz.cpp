#include <cstddef>
#include <cstdint>
#include <span>

#include "backends/midi/standard_midi_file.h"
#include "platform/error.h"

// Any bytes: the check accepts them or raises PlatformError, and nothing else happens. What
// it accepts has a track, and no more tracks than the header announces.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    const std::uint32_t tracks = vortamis::CheckStandardMidiFile(bytes);
    const std::uint32_t announced = (std::uint32_t{bytes[10]} << 8) | bytes[11];
    if (tracks == 0 || tracks > announced) __builtin_trap();
  } catch (const vortamis::PlatformError&) {
  }
  return 0;
}
