#include "backends/qt/music/held_soundfont.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "backends/qt/music/fluid_library.h"

namespace vortamis {
namespace {

// The directory's reads are a few bytes each; the samples' are far larger and are not kept
// (where this FluidSynth cannot load samples on demand, the first reading takes them all).
constexpr std::int64_t kLargestKeptRead = 64 * 1024;

// The holders alive, by the path the synthesizer is given.
std::mutex holders_mutex;
std::map<std::string, std::weak_ptr<HeldSoundFont>> holders;

std::shared_ptr<HeldSoundFont> HolderOf(const std::string& path) {
  const std::lock_guard lock(holders_mutex);
  const auto found = holders.find(path);
  return found == holders.end() ? nullptr : found->second.lock();
}

// What one of the synthesizer's file handles is: a holder and a position in it.
struct Reader {
  std::shared_ptr<HeldSoundFont> file;
  std::int64_t position = 0;
};

void* OpenReader(const char* path) {
  std::shared_ptr<HeldSoundFont> file = HolderOf(path);
  return file ? new Reader{std::move(file)} : nullptr;
}

int ReadFrom(void* buffer, fluid_long_long_t count, void* handle) {
  auto& reader = *static_cast<Reader*>(handle);
  if (count < 0 || !reader.file->Read(reader.position, buffer, count)) return FLUID_FAILED;
  reader.position += count;
  return FLUID_OK;
}

int SeekIn(void* handle, fluid_long_long_t offset, int origin) {
  auto& reader = *static_cast<Reader*>(handle);
  std::int64_t base = 0;
  if (origin == SEEK_CUR) base = reader.position;
  if (origin == SEEK_END) base = reader.file->Size();
  if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return FLUID_FAILED;
  if (offset < -base) return FLUID_FAILED;
  reader.position = base + offset;
  return FLUID_OK;
}

fluid_long_long_t TellIn(void* handle) { return static_cast<Reader*>(handle)->position; }

int CloseReader(void* handle) {
  auto* reader = static_cast<Reader*>(handle);
  reader->file->EndFirstReading();
  delete reader;
  return FLUID_OK;
}

}  // namespace

std::shared_ptr<HeldSoundFont> HeldSoundFont::Open(const std::string& path) {
  const std::lock_guard lock(holders_mutex);
  std::weak_ptr<HeldSoundFont>& holder = holders[path];
  if (std::shared_ptr<HeldSoundFont> held = holder.lock()) return held;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    if (fd >= 0) close(fd);
    holders.erase(path);
    return nullptr;
  }
  std::shared_ptr<HeldSoundFont> held(new HeldSoundFont(fd, status.st_size));
  holder = held;
  return held;
}

HeldSoundFont::~HeldSoundFont() { close(fd_); }

bool HeldSoundFont::Read(std::int64_t offset, void* buffer, std::int64_t count) {
  if (offset < 0 || count > size_ || offset > size_ - count) return false;
  const std::lock_guard lock(mutex_);
  if (!first_reading_) return FromFirstReading(offset, buffer, count) || FromFile(offset, buffer, count);
  if (!FromFile(offset, buffer, count)) return false;
  if (count <= kLargestKeptRead) Keep(offset, buffer, count);
  return true;
}

void HeldSoundFont::EndFirstReading() {
  const std::lock_guard lock(mutex_);
  first_reading_ = false;
}

bool HeldSoundFont::FromFile(std::int64_t offset, void* buffer, std::int64_t count) const {
  auto* bytes = static_cast<char*>(buffer);
  while (count > 0) {
    const ssize_t got = pread(fd_, bytes, static_cast<std::size_t>(count), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // an error, or the file ends sooner than it did
    bytes += got;
    offset += got;
    count -= got;
  }
  return true;
}

bool HeldSoundFont::FromFirstReading(std::int64_t offset, void* buffer, std::int64_t count) const {
  auto run = first_reads_.upper_bound(offset);
  if (run == first_reads_.begin()) return false;
  --run;
  const std::int64_t into = offset - run->first;
  if (into + count > static_cast<std::int64_t>(run->second.size())) return false;
  std::memcpy(buffer, run->second.data() + into, static_cast<std::size_t>(count));
  return true;
}

void HeldSoundFont::Keep(std::int64_t offset, const void* buffer, std::int64_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  auto next = first_reads_.upper_bound(offset);
  if (next != first_reads_.begin()) {
    auto& [start, run] = *std::prev(next);
    const auto end = start + static_cast<std::int64_t>(run.size());
    if (offset + count <= end) return;  // read before
    if (offset == end) {
      run.insert(run.end(), bytes, bytes + count);
      return;
    }
  }
  first_reads_[offset].assign(bytes, bytes + count);
}

bool ReadThroughHeldSoundFonts(const FluidLibrary& fluid, fluid_settings_t* settings,
                               fluid_synth_t* synth) {
  fluid_sfloader_t* loader = fluid.new_fluid_defsfloader(settings);
  if (!loader) return false;
  fluid.fluid_sfloader_set_callbacks(loader, OpenReader, ReadFrom, SeekIn, TellIn, CloseReader);
  // Tried before the synthesizer's own loader, which owns it from here on.
  fluid.fluid_synth_add_sfloader(synth, loader);
  return true;
}

}  // namespace vortamis
