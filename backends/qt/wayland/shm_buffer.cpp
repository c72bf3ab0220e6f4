/*
 * Makes a picture in memory shared with the compositor: an anonymous file is sized, mapped here as
 * pixels_, and offered through a pool as a wl_buffer. The compositor's release event clears busy_,
 * and until it comes the compositor may still be reading the pixels.
 */
#include "backends/qt/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>

#include "platform/error.h"

namespace vortamis {

struct BufferEvents {
  static void Release(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; }
};

namespace {

constexpr wl_buffer_listener kBufferListener{&BufferEvents::Release};
// E_OUTOFMEMORY, as DirectDraw reports a surface it cannot allocate.
constexpr std::int32_t kOutOfMemory = static_cast<std::int32_t>(0x8007000Eu);

}  // namespace

ShmBuffer::ShmBuffer(wl_shm& shm, QSize size_px) : size_(size_px) {
  // Widened before multiplying, so the product is not computed in int.
  bytes_ = static_cast<std::size_t>(PitchBytes()) * static_cast<std::size_t>(size_.height());
  const int fd = memfd_create("vortamis-picture", MFD_CLOEXEC);
  if (fd < 0) throw PlatformError(kOutOfMemory, "No memory to share with the compositor");
  if (ftruncate(fd, static_cast<off_t>(bytes_)) != 0) {
    // The destructor does not run when a constructor throws, so each failure closes the descriptor
    // itself.
    close(fd);
    throw PlatformError(kOutOfMemory, "No memory to share with the compositor");
  }
  void* memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    throw PlatformError(kOutOfMemory, "No memory to share with the compositor");
  }
  pixels_ = static_cast<QRgb*>(memory);
  wl_shm_pool* pool = wl_shm_create_pool(&shm, fd, static_cast<std::int32_t>(bytes_));
  buffer_ = wl_shm_pool_create_buffer(pool, 0, size_.width(), size_.height(),
                                      static_cast<std::int32_t>(PitchBytes()),
                                      WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, and the mapping outlasts the descriptor, so both can
  // go now.
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_buffer_add_listener(buffer_, &kBufferListener, this);
}

ShmBuffer::~ShmBuffer() {
  if (buffer_) wl_buffer_destroy(buffer_);
  if (pixels_) munmap(pixels_, bytes_);
}

}  // namespace vortamis
