/*
 * Forwards the sound and music calls to their backends, with each call first passing through
 * Checked so that an empty object raises. A loader turns a path into a segment, and a performance
 * turns a segment into a playing state.
 */
#include "platform/directx/music.h"

#include "platform/error.h"

namespace vortamis {

template <typename Backend>
Backend& PlatformObject<Backend>::Checked() const {
  if (!backend_) throw PlatformError(error_number::kObjectNotSet, "Object variable not set");
  return *backend_;
}

// The body of Checked is visible only in this file, so other files link against these
// instantiations. A new backend type used with PlatformObject needs its own line here.
template class PlatformObject<DirectSoundBackend>;
template class PlatformObject<DirectMusicSegmentBackend>;
template class PlatformObject<DirectMusicSegmentStateBackend>;
template class PlatformObject<DirectMusicLoaderBackend>;
template class PlatformObject<DirectMusicPerformanceBackend>;

void DirectSound::SetCooperativeLevel(WindowHandle window, std::int32_t level) {
  Checked().SetCooperativeLevel(window, level);
}

void DirectMusicSegment::SetStandardMidiFile() { Checked().SetStandardMidiFile(); }

void DirectMusicLoader::SetSearchDirectory(const std::string& path) {
  Checked().SetSearchDirectory(path);
}

DirectMusicSegment DirectMusicLoader::LoadSegment(const std::string& path) {
  return DirectMusicSegment(Checked().LoadSegment(path));
}

void DirectMusicPerformance::Init(const DirectSound* sound, WindowHandle window) {
  // Sound is optional: a null pointer and an empty DirectSound both reach the backend as null,
  // because Get does not raise.
  Checked().Init(sound ? sound->Get() : nullptr, window);
}

void DirectMusicPerformance::SetPort(std::int32_t port, std::int32_t channel_groups) {
  Checked().SetPort(port, channel_groups);
}

void DirectMusicPerformance::SetMasterAutoDownload(bool on) {
  Checked().SetMasterAutoDownload(on);
}

DirectMusicSegmentState DirectMusicPerformance::PlaySegment(DirectMusicSegment& segment,
                                                            std::int32_t flags,
                                                            std::int32_t start_time) {
  // The segment is checked as well as the performance, so playing one that was never loaded raises
  // before the backend is called.
  return DirectMusicSegmentState(Checked().PlaySegment(segment.Checked(), flags, start_time));
}

}  // namespace vortamis
