#pragma once

#include <QRect>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct xcb_connection_t;

namespace vortamis {

// Puts 32-bit pixels into an X drawable: written straight into a segment of memory shared
// with the server where it offers MIT-SHM and the segment can be made, so that a put is one
// small request; inside the requests themselves otherwise. Either way the pixels pass
// through a buffer of `buffer_bytes`, so no drawable-sized copy is kept.
class X11ImagePut {
 public:
  // The least buffer; half of it holds the changes of several moves at 1920 x 1080.
  static constexpr std::size_t kBufferBytes = 512 * 1024;
  // A buffer whose half holds a twenty-fourth of a drawable of `width` x `height` (a move
  // of the spider changes about a fortieth), so that a pass never waits for the server to
  // have read the other half; at least kBufferBytes.
  static std::size_t BufferBytesFor(int width, int height);
  enum class Transport { kSharedMemory, kSocket };
  // Fills `rows` (`pitch_bytes` apart) with the pixels of `band`, part of the area put.
  using Fill = std::function<void(std::uint32_t* rows, std::ptrdiff_t pitch_bytes,
                                  const QRect& band)>;

  // `prefer` kSocket keeps the pixels off shared memory even where it is offered.
  X11ImagePut(xcb_connection_t* connection, std::uint32_t drawable, std::uint32_t gc,
              std::uint8_t depth, Transport prefer = Transport::kSharedMemory,
              std::size_t buffer_bytes = kBufferBytes);
  ~X11ImagePut();
  X11ImagePut(const X11ImagePut&) = delete;
  X11ImagePut& operator=(const X11ImagePut&) = delete;

  Transport Via() const { return segment_ ? Transport::kSharedMemory : Transport::kSocket; }
  // Queues `area` of the drawable, its pixels written by `fill`, in as few requests as the
  // buffer allows: one where it holds the whole area.
  void Put(const QRect& area, const Fill& fill);
  // Sends what is queued. A half of the shared buffer is written again only once the
  // server has read it, which its answer to a question sent on leaving the half tells.
  void Flush();
  // Sends what is queued and waits until the server has done it.
  void Finish();
  // The drawable went with its window: nothing more is sent.
  void Forget() { drawable_ = 0; }

 private:
  bool MakeSegment();
  // Goes on in the other half of the segment, once the server has read it.
  void TurnHalf();

  xcb_connection_t* connection_;
  std::uint32_t drawable_;
  std::uint32_t gc_;
  std::uint8_t depth_;
  std::size_t buffer_bytes_;
  // The shared segment: its server id (0 when there is none) and memory, the half being
  // filled and how far, and for each half the question asked on leaving it, if unanswered.
  std::uint32_t segment_ = 0;
  std::uint8_t* segment_memory_ = nullptr;
  int half_ = 0;
  std::size_t half_used_ = 0;
  unsigned int fences_[2] = {0, 0};
  bool fenced_[2] = {false, false};
  // Without a segment: the pixels of one request.
  std::vector<std::uint32_t> rows_;
};

}  // namespace vortamis
