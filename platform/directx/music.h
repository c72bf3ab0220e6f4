#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/directx/backend.h"

namespace vortamis {

// The sound and music objects as the saver holds them: references to platform objects,
// empty until made. A call on an empty one raises, as on an object never set.

class DirectSound {
 public:
  DirectSound() = default;
  explicit DirectSound(std::shared_ptr<DirectSoundBackend> backend) : backend_(std::move(backend)) {}
  explicit operator bool() const { return backend_ != nullptr; }

  void SetCooperativeLevel(WindowHandle window, std::int32_t level);
  DirectSoundBackend* Backend() const { return backend_.get(); }

 private:
  std::shared_ptr<DirectSoundBackend> backend_;
};

class DirectMusicSegment {
 public:
  DirectMusicSegment() = default;
  explicit DirectMusicSegment(std::shared_ptr<DirectMusicSegmentBackend> backend)
      : backend_(std::move(backend)) {}
  explicit operator bool() const { return backend_ != nullptr; }

  void SetStandardMidiFile();
  DirectMusicSegmentBackend& Backend() const;

 private:
  std::shared_ptr<DirectMusicSegmentBackend> backend_;
};

class DirectMusicSegmentState {
 public:
  DirectMusicSegmentState() = default;
  explicit DirectMusicSegmentState(std::shared_ptr<DirectMusicSegmentStateBackend> backend)
      : backend_(std::move(backend)) {}
  explicit operator bool() const { return backend_ != nullptr; }

 private:
  std::shared_ptr<DirectMusicSegmentStateBackend> backend_;
};

class DirectMusicLoader {
 public:
  DirectMusicLoader() = default;
  explicit DirectMusicLoader(std::shared_ptr<DirectMusicLoaderBackend> backend)
      : backend_(std::move(backend)) {}
  explicit operator bool() const { return backend_ != nullptr; }

  void SetSearchDirectory(const std::string& path);
  DirectMusicSegment LoadSegment(const std::string& path);

 private:
  std::shared_ptr<DirectMusicLoaderBackend> backend_;
};

class DirectMusicPerformance {
 public:
  DirectMusicPerformance() = default;
  explicit DirectMusicPerformance(std::shared_ptr<DirectMusicPerformanceBackend> backend)
      : backend_(std::move(backend)) {}
  explicit operator bool() const { return backend_ != nullptr; }

  void Init(const DirectSound* sound, WindowHandle window);
  void SetPort(std::int32_t port, std::int32_t channel_groups);
  void SetMasterAutoDownload(bool on);
  DirectMusicSegmentState PlaySegment(DirectMusicSegment& segment, std::int32_t flags,
                                      std::int32_t start_time);

 private:
  std::shared_ptr<DirectMusicPerformanceBackend> backend_;
};

}  // namespace vortamis
