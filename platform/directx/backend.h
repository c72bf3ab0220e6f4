#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/directx/pixels.h"
#include "platform/directx/types.h"
#include "platform/handles.h"

namespace vortamis {

// What a platform supplies behind the DirectX objects. Every failure is raised as a
// PlatformError carrying the platform's error number.

class SurfaceBackend {
 public:
  virtual ~SurfaceBackend() = default;

  virtual std::int32_t Width() const = 0;
  virtual std::int32_t Height() const = 0;
  virtual PixelFormat Format() const = 0;

  // The surface's pixels until Unlock, which is told which rectangle was changed.
  virtual PixelBuffer Lock() = 0;
  virtual void Unlock(const RECT& changed) = 0;

  // The platform's text engine: fore colour, transparent background, top-left at (x, y).
  virtual void DrawText(std::int32_t x, std::int32_t y, const std::string& text,
                        std::int32_t color) = 0;
  // Returns the platform's status; callers of BltFast do not look at it.
  virtual std::int32_t BltFast(std::int32_t x, std::int32_t y, SurfaceBackend& source,
                               const RECT& source_rect) = 0;
  virtual void Flip() = 0;
  virtual std::shared_ptr<SurfaceBackend> GetAttachedSurface(const DDSCAPS2& caps) = 0;
};

class DirectDrawBackend {
 public:
  virtual ~DirectDrawBackend() = default;

  virtual void SetCooperativeLevel(WindowHandle window, std::int32_t flags) = 0;
  virtual void SetDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bpp,
                              std::int32_t refresh_rate, std::int32_t flags) = 0;
  virtual void RestoreDisplayMode() = 0;
  virtual std::shared_ptr<SurfaceBackend> CreateSurface(const DDSURFACEDESC2& desc) = 0;
};

class DirectSoundBackend {
 public:
  virtual ~DirectSoundBackend() = default;
  virtual void SetCooperativeLevel(WindowHandle window, std::int32_t level) = 0;
};

class DirectMusicSegmentBackend {
 public:
  virtual ~DirectMusicSegmentBackend() = default;
  virtual void SetStandardMidiFile() = 0;
};

// A playing instance of a segment; it plays on the platform's own threads.
class DirectMusicSegmentStateBackend {
 public:
  virtual ~DirectMusicSegmentStateBackend() = default;
};

class DirectMusicLoaderBackend {
 public:
  virtual ~DirectMusicLoaderBackend() = default;
  virtual void SetSearchDirectory(const std::string& path) = 0;
  // Raises unless the file is a readable Standard MIDI File.
  virtual std::shared_ptr<DirectMusicSegmentBackend> LoadSegment(const std::string& path) = 0;
};

class DirectMusicPerformanceBackend {
 public:
  virtual ~DirectMusicPerformanceBackend() = default;
  virtual void Init(DirectSoundBackend* sound, WindowHandle window) = 0;
  virtual void SetPort(std::int32_t port, std::int32_t channel_groups) = 0;
  virtual void SetMasterAutoDownload(bool on) = 0;
  // Plays the segment once from its start.
  virtual std::shared_ptr<DirectMusicSegmentStateBackend> PlaySegment(
      DirectMusicSegmentBackend& segment, std::int32_t flags, std::int32_t start_time) = 0;
};

// The sound and music objects.
class MusicSystem {
 public:
  virtual ~MusicSystem() = default;
  // Raises when there is no sound device.
  virtual std::unique_ptr<DirectSoundBackend> DirectSoundCreate(const std::string& guid) = 0;
  virtual std::unique_ptr<DirectMusicLoaderBackend> DirectMusicLoaderCreate() = 0;
  virtual std::unique_ptr<DirectMusicPerformanceBackend> DirectMusicPerformanceCreate() = 0;
};

class DirectXBackend {
 public:
  virtual ~DirectXBackend() = default;

  // Milliseconds of a monotonic clock as a wrapping 32-bit count.
  virtual std::int32_t TickCount() = 0;
  virtual std::unique_ptr<DirectDrawBackend> DirectDrawCreate(const std::string& guid) = 0;
  // The sound and music objects; null where the platform has none.
  virtual MusicSystem* Music() { return nullptr; }
  // The scene's word that the picture of its next flip stays as it is until TickCount
  // reaches `tick`, input aside: a display that need not wake for every refresh may sleep
  // through the ones before. Displays that flip every refresh ignore it.
  virtual void HoldPictureUntil(std::int32_t /*tick*/) {}
};

}  // namespace vortamis
