#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vortamis {

// The synthesizers behind both platforms play what they can of a damaged file, but trust
// its lengths, so the loaders check a file themselves first: they refuse what a reader
// could take out of bounds or into a division by zero, and pass the rest on.

// Numbers of the errors raised, as the platform's music loader gives them.
inline constexpr std::int32_t kMidiCannotOpen = static_cast<std::int32_t>(0x88781182u);
inline constexpr std::int32_t kMidiInvalidFile = static_cast<std::int32_t>(0x88781200u);

// Files above this are refused unread; a tune of this saver is a few kilobytes.
inline constexpr std::uintmax_t kMaxMidiFileBytes = 16u * 1024u * 1024u;

// Raises PlatformError(kMidiInvalidFile) unless `bytes` are a header chunk of format 0, 1
// or 2 with a time division, then at least one track chunk, and every track chunk up to the
// number announced (or up to the end of the file, where fewer are there) is a sequence of
// whole events, each within its chunk, up to End of Track or the chunk's end. Returns the
// number of those tracks.
std::uint32_t CheckStandardMidiFile(std::span<const std::uint8_t> bytes);

// Reads the file at `utf8_path` and checks it; the bytes returned announce the tracks that
// are there, no more. Raises PlatformError(kMidiCannotOpen) for an empty path, a missing
// file, anything but a regular file or an unreadable one, and kMidiInvalidFile for a too
// large one. Every error's text is the reason alone, in words for the user ("no such file").
std::vector<std::uint8_t> ReadStandardMidiFile(const std::string& utf8_path);

}  // namespace vortamis
