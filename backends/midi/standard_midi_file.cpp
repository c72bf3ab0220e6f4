#include "backends/midi/standard_midi_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/error.h"

namespace vortamis {
namespace {

// Where the header chunk keeps its count of tracks.
constexpr std::size_t kTrackCountOffset = 10;

[[noreturn]] void Invalid(const std::string& why) {
  throw PlatformError(kMidiInvalidFile, "not a Standard MIDI File (" + why + ")");
}

[[noreturn]] void TooLarge() {
  throw PlatformError(kMidiInvalidFile, "too large for a tune (over 16 MiB)");
}

// Reads through one chunk's bytes; every read past the end is a damaged file.
class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool AtEnd() const { return position_ >= bytes_.size(); }
  std::size_t Left() const { return bytes_.size() - position_; }

  std::uint8_t Peek() const {
    if (AtEnd()) Invalid("the data end too early");
    return bytes_[position_];
  }
  std::uint8_t Byte() {
    const std::uint8_t value = Peek();
    ++position_;
    return value;
  }
  std::uint32_t BigEndian(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | Byte();
    return value;
  }
  // A variable-length quantity: at most four bytes of seven bits each.
  std::uint32_t Quantity() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t byte = Byte();
      value = (value << 7) | (byte & 0x7Fu);
      if ((byte & 0x80u) == 0) return value;
    }
    Invalid("a variable-length number is longer than four bytes");
  }
  std::span<const std::uint8_t> Take(std::size_t count) {
    if (count > Left()) Invalid("a length runs past the end of its chunk");
    const auto taken = bytes_.subspan(position_, count);
    position_ += count;
    return taken;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// Walks a track's events up to its End of Track or, where that is missing, to the end of
// its chunk. Refused is only what a reader could not frame: an event whose length runs out
// of the chunk, or whose length cannot be known.
void CheckTrack(std::span<const std::uint8_t> track) {
  Cursor events(track);
  std::uint8_t running_status = 0;
  while (!events.AtEnd()) {
    events.Quantity();  // delta time
    std::uint8_t status = events.Peek();
    if (status & 0x80u) {
      events.Byte();
    } else if (running_status == 0) {
      Invalid("a data byte without a status");
    } else {
      status = running_status;
    }
    if (status == 0xFF) {
      const std::uint8_t type = events.Byte();
      events.Take(events.Quantity());
      if (type == 0x2F) return;  // End of Track; padding after it is ignored
      running_status = 0;
    } else if (status == 0xF0 || status == 0xF7) {
      events.Take(events.Quantity());
      running_status = 0;
    } else if (status > 0xF0) {
      Invalid("a system message inside a track");
    } else {
      running_status = status;
      const int data_bytes = (status & 0xF0u) == 0xC0u || (status & 0xF0u) == 0xD0u ? 1 : 2;
      for (int i = 0; i < data_bytes; ++i) {
        if (events.Byte() & 0x80u) Invalid("a channel message is cut short");
      }
    }
  }
}

bool IsChunk(std::span<const std::uint8_t> id, const char* name) {
  for (std::size_t i = 0; i < 4; ++i) {
    if (id[i] != static_cast<std::uint8_t>(name[i])) return false;
  }
  return true;
}

}  // namespace

std::uint32_t CheckStandardMidiFile(std::span<const std::uint8_t> bytes) {
  Cursor file(bytes);
  if (file.Left() < 14 || !IsChunk(file.Take(4), "MThd")) Invalid("no header chunk");
  const std::uint32_t header_bytes = file.BigEndian(4);
  if (header_bytes < 6) Invalid("the header chunk is too short");
  Cursor header(file.Take(header_bytes));
  const std::uint32_t format = header.BigEndian(2);
  const std::uint32_t tracks = header.BigEndian(2);
  const std::uint32_t division = header.BigEndian(2);
  if (format > 2) Invalid("an unknown format");
  // Every tick's length is divided by it.
  if (division == 0) Invalid("no time division");

  // Chunks of unknown kinds are skipped, as readers must; bytes after the last track too,
  // and so is a tail too short to be a chunk where tracks announced are missing.
  std::uint32_t tracks_found = 0;
  while (tracks_found < tracks && file.Left() >= 8) {
    const bool is_track = IsChunk(file.Take(4), "MTrk");
    const auto body = file.Take(file.BigEndian(4));
    if (is_track) {
      CheckTrack(body);
      ++tracks_found;
    }
  }
  if (tracks_found == 0) Invalid("no track");
  return tracks_found;
}

std::vector<std::uint8_t> ReadStandardMidiFile(const std::string& utf8_path) {
  if (utf8_path.empty()) throw PlatformError(kMidiCannotOpen, "no music file given");
  // From UTF-8 explicitly: a narrow string would be taken in the ANSI code page on Windows.
  const std::filesystem::path path(
      std::u8string(reinterpret_cast<const char8_t*>(utf8_path.data()), utf8_path.size()));
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    throw PlatformError(kMidiCannotOpen, "no such file");
  }
  if (status.type() == std::filesystem::file_type::directory) {
    throw PlatformError(kMidiCannotOpen, "a folder, not a file");
  }
  if (error) throw PlatformError(kMidiCannotOpen, "cannot be reached: " + error.message());
  if (status.type() != std::filesystem::file_type::regular) {
    throw PlatformError(kMidiCannotOpen, "not a regular file");
  }
  const std::uintmax_t size_bytes = std::filesystem::file_size(path, error);
  if (error) throw PlatformError(kMidiCannotOpen, "cannot be read: " + error.message());
  if (size_bytes > kMaxMidiFileBytes) TooLarge();

  std::ifstream stream(path, std::ios::binary);
  if (!stream) {
    throw PlatformError(kMidiCannotOpen,
                        "cannot be read: " + std::generic_category().message(errno));
  }
  // One byte more than allowed tells a file that grew since its size was taken.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size_bytes) + 1);
  stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (stream.bad()) throw PlatformError(kMidiCannotOpen, "cannot be read");
  bytes.resize(static_cast<std::size_t>(stream.gcount()));
  if (bytes.size() > kMaxMidiFileBytes) TooLarge();
  const std::uint32_t tracks = CheckStandardMidiFile(bytes);
  // Announce only the tracks there are: a player would give up looking for the others.
  bytes[kTrackCountOffset] = static_cast<std::uint8_t>(tracks >> 8);
  bytes[kTrackCountOffset + 1] = static_cast<std::uint8_t>(tracks);
  return bytes;
}

}  // namespace vortamis
