#include "platform/directx/music.h"

#include "platform/error.h"

namespace vortamis {
namespace {

template <typename Backend>
Backend& Checked(const std::shared_ptr<Backend>& backend) {
  if (!backend) throw PlatformError(error_number::kObjectNotSet, "Object variable not set");
  return *backend;
}

}  // namespace

void DirectSound::SetCooperativeLevel(WindowHandle window, std::int32_t level) {
  Checked(backend_).SetCooperativeLevel(window, level);
}

void DirectMusicSegment::SetStandardMidiFile() { Checked(backend_).SetStandardMidiFile(); }

DirectMusicSegmentBackend& DirectMusicSegment::Backend() const { return Checked(backend_); }

void DirectMusicLoader::SetSearchDirectory(const std::string& path) {
  Checked(backend_).SetSearchDirectory(path);
}

DirectMusicSegment DirectMusicLoader::LoadSegment(const std::string& path) {
  return DirectMusicSegment(Checked(backend_).LoadSegment(path));
}

void DirectMusicPerformance::Init(const DirectSound* sound, WindowHandle window) {
  Checked(backend_).Init(sound ? sound->Backend() : nullptr, window);
}

void DirectMusicPerformance::SetPort(std::int32_t port, std::int32_t channel_groups) {
  Checked(backend_).SetPort(port, channel_groups);
}

void DirectMusicPerformance::SetMasterAutoDownload(bool on) {
  Checked(backend_).SetMasterAutoDownload(on);
}

DirectMusicSegmentState DirectMusicPerformance::PlaySegment(DirectMusicSegment& segment,
                                                            std::int32_t flags,
                                                            std::int32_t start_time) {
  return DirectMusicSegmentState(Checked(backend_).PlaySegment(segment.Backend(), flags, start_time));
}

}  // namespace vortamis
