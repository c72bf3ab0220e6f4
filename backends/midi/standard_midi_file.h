#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vortamis {

// The synthesizers behind both platforms accept damaged files and play what they can, so
// the loaders check a file themselves and refuse anything that is not a whole Standard MIDI
// File.

// Numbers of the errors raised, as the platform's music loader gives them.
inline constexpr std::int32_t kMidiCannotOpen = static_cast<std::int32_t>(0x88781182u);
inline constexpr std::int32_t kMidiInvalidFile = static_cast<std::int32_t>(0x88781200u);

// Files above this are refused unread; a tune of this saver is a few kilobytes.
inline constexpr std::uintmax_t kMaxMidiFileBytes = 16u * 1024u * 1024u;

// Raises PlatformError(kMidiInvalidFile) unless `bytes` are a header chunk and the number of
// track chunks it announces, each a sequence of well-formed events ending in End of Track.
void CheckStandardMidiFile(std::span<const std::uint8_t> bytes);

// Reads the file at `utf8_path` and checks it. Raises PlatformError(kMidiCannotOpen) for an
// empty path, a missing file, anything but a regular file, an unreadable or a too large one.
std::vector<std::uint8_t> ReadStandardMidiFile(const std::string& utf8_path);

}  // namespace vortamis
