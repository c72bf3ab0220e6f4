#pragma once

#include <QRgb>
#include <QSize>
#include <cstddef>

struct wl_buffer;
struct wl_shm;

namespace vortamis {

// One 32-bit picture in memory shared with the compositor (XRGB8888, zero-filled, so black
// until drawn). While the compositor holds it, it must not be drawn into.
class ShmBuffer {
 public:
  // Raises PlatformError when the memory cannot be had.
  ShmBuffer(wl_shm& shm, QSize size_px);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* Buffer() const { return buffer_; }
  QSize Size() const { return size_; }
  QRgb* Pixels() const { return pixels_; }
  std::ptrdiff_t PitchBytes() const { return static_cast<std::ptrdiff_t>(size_.width()) * 4; }
  bool Busy() const { return busy_; }
  // Attached and committed: held until the compositor releases it.
  void MarkBusy() { busy_ = true; }

 private:
  friend struct BufferEvents;
  QSize size_;
  std::size_t bytes_ = 0;
  QRgb* pixels_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  bool busy_ = false;
};

}  // namespace vortamis
