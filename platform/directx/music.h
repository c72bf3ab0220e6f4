/*
 * Defines the shared-ownership wrapper behind the sound and music objects, and one thin class per
 * backend interface that adds its calls. Copies refer to the same backend object, which lives
 * until the last of them is gone. Loading a segment and playing it each return a further wrapper.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/directx/backend.h"

namespace vortamis {

// A reference to a platform object, empty until made. A call through an empty one raises,
// as a call on an object never set does.
template <typename Backend>
class PlatformObject {
 public:
  PlatformObject() = default;
  explicit PlatformObject(std::shared_ptr<Backend> backend) : backend_(std::move(backend)) {}
  explicit operator bool() const { return backend_ != nullptr; }

  // For callers that accept an empty object, as Init does with its sound argument: returns null
  // where Checked would raise. The pointer is borrowed and gives no share in the ownership.
  Backend* Get() const { return backend_.get(); }
  Backend& Checked() const;

 private:
  std::shared_ptr<Backend> backend_;
};

class DirectSound : public PlatformObject<DirectSoundBackend> {
 public:
  using PlatformObject::PlatformObject;
  void SetCooperativeLevel(WindowHandle window, std::int32_t level);
};

class DirectMusicSegment : public PlatformObject<DirectMusicSegmentBackend> {
 public:
  using PlatformObject::PlatformObject;
  void SetStandardMidiFile();
};

// Has no calls of its own; holding it keeps a share in the playing instance's backend object.
class DirectMusicSegmentState : public PlatformObject<DirectMusicSegmentStateBackend> {
 public:
  using PlatformObject::PlatformObject;
};

class DirectMusicLoader : public PlatformObject<DirectMusicLoaderBackend> {
 public:
  using PlatformObject::PlatformObject;
  void SetSearchDirectory(const std::string& path);
  DirectMusicSegment LoadSegment(const std::string& path);
};

class DirectMusicPerformance : public PlatformObject<DirectMusicPerformanceBackend> {
 public:
  using PlatformObject::PlatformObject;
  // Takes a pointer so that a performance can be set up without a DirectSound object.
  void Init(const DirectSound* sound, WindowHandle window);
  void SetPort(std::int32_t port, std::int32_t channel_groups);
  void SetMasterAutoDownload(bool on);
  DirectMusicSegmentState PlaySegment(DirectMusicSegment& segment, std::int32_t flags,
                                      std::int32_t start_time);
};

}  // namespace vortamis
