#include "backends/qt/x11/x11_image_put.h"

#include <algorithm>
#include <cstdlib>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace vortamis {
namespace {

// Room in a socket request besides its pixels.
constexpr std::size_t kRequestHeaderBytes = 64;

bool ServerOffersSharedMemory(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
  if (extension == nullptr || !extension->present) return false;
  xcb_shm_query_version_reply_t* version =
      xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
  if (version == nullptr) return false;
  std::free(version);
  return true;
}

}  // namespace

X11ImagePut::X11ImagePut(xcb_connection_t* connection, std::uint32_t drawable, std::uint32_t gc,
                         std::uint8_t depth, Transport prefer, std::size_t buffer_bytes)
    : connection_(connection),
      drawable_(drawable),
      gc_(gc),
      depth_(depth),
      buffer_bytes_(buffer_bytes) {
  if (prefer == Transport::kSharedMemory && ServerOffersSharedMemory(connection_)) MakeSegment();
}

X11ImagePut::~X11ImagePut() {
  if (!segment_) return;
  // The server reads the segment through a mapping of its own, which it keeps until it has
  // read what was put.
  if (!xcb_connection_has_error(connection_)) {
    xcb_shm_detach(connection_, segment_);
    xcb_flush(connection_);
  }
  shmdt(segment_memory_);
}

bool X11ImagePut::MakeSegment() {
  const int id = shmget(IPC_PRIVATE, buffer_bytes_, IPC_CREAT | 0600);
  if (id < 0) return false;
  void* memory = shmat(id, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return false;
  }
  const xcb_shm_seg_t segment = xcb_generate_id(connection_);
  xcb_generic_error_t* error = xcb_request_check(
      connection_, xcb_shm_attach_checked(connection_, segment, static_cast<std::uint32_t>(id), 1));
  // Marked for removal now, it goes once both sides have let go, even if this process dies.
  shmctl(id, IPC_RMID, nullptr);
  if (error != nullptr) {
    std::free(error);
    shmdt(memory);
    return false;
  }
  segment_ = segment;
  segment_memory_ = static_cast<std::uint8_t*>(memory);
  return true;
}

std::size_t X11ImagePut::BufferBytesFor(int width, int height) {
  constexpr std::size_t kPage = 4096;
  const std::size_t half = static_cast<std::size_t>(std::max(width, 0)) *
                           static_cast<std::size_t>(std::max(height, 0)) * 4 / 24;
  return std::max(kBufferBytes, (2 * half + kPage - 1) / kPage * kPage);
}

void X11ImagePut::TurnHalf() {
  // The server answers a question only once it has done what came before it: the answer
  // to this one says it has read the half being left.
  fences_[half_] = xcb_get_input_focus(connection_).sequence;
  fenced_[half_] = true;
  half_ ^= 1;
  half_used_ = 0;
  if (!fenced_[half_]) return;
  // Asked frames ago, as a rule: the answer is here already.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus_cookie_t{fences_[half_]},
                                      nullptr));
  fenced_[half_] = false;
}

void X11ImagePut::Put(const QRect& area, const Fill& fill) {
  if (area.isEmpty() || drawable_ == 0) return;
  const std::size_t row_bytes = static_cast<std::size_t>(area.width()) * 4;
  std::size_t room = segment_ ? buffer_bytes_ / 2 : buffer_bytes_;
  if (!segment_) {
    room = std::min(room, xcb_get_maximum_request_length(connection_) * 4u - kRequestHeaderBytes);
  }
  const int band_rows = static_cast<int>(std::max<std::size_t>(1, room / row_bytes));
  for (int top = area.top(); top <= area.bottom(); top += band_rows) {
    const QRect band(area.left(), top, area.width(), std::min(band_rows, area.bottom() + 1 - top));
    const std::size_t bytes = row_bytes * static_cast<std::size_t>(band.height());
    const auto pitch = static_cast<std::ptrdiff_t>(row_bytes);
    const std::size_t half_bytes = buffer_bytes_ / 2;
    if (!segment_ || bytes > half_bytes) {
      rows_.resize(bytes / 4);
      fill(rows_.data(), pitch, band);
      xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable_, gc_,
                    static_cast<std::uint16_t>(band.width()),
                    static_cast<std::uint16_t>(band.height()),
                    static_cast<std::int16_t>(band.left()), static_cast<std::int16_t>(band.top()),
                    0, depth_, static_cast<std::uint32_t>(bytes),
                    reinterpret_cast<const std::uint8_t*>(rows_.data()));
      continue;
    }
    // Puts fill one half of the segment while the server reads the other.
    if (half_used_ + bytes > half_bytes) TurnHalf();
    const std::size_t offset = half_ * half_bytes + half_used_;
    fill(reinterpret_cast<std::uint32_t*>(segment_memory_ + offset), pitch, band);
    xcb_shm_put_image(connection_, drawable_, gc_, static_cast<std::uint16_t>(band.width()),
                      static_cast<std::uint16_t>(band.height()), 0, 0,
                      static_cast<std::uint16_t>(band.width()),
                      static_cast<std::uint16_t>(band.height()),
                      static_cast<std::int16_t>(band.left()), static_cast<std::int16_t>(band.top()),
                      depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_,
                      static_cast<std::uint32_t>(offset));
    half_used_ += bytes;
  }
}

void X11ImagePut::Flush() { xcb_flush(connection_); }

void X11ImagePut::Finish() {
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

}  // namespace vortamis
