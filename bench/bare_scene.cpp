// The saver's own frame loop on a bare xcb window, without Qt: the scene drawn, compared and
// flipped as in the program, the changed strips scaled into shared memory and put, one poll
// a pass. What the program would cost with no toolkit between its pass and the X server.
//
// Usage: vortamis_bare_scene (on $DISPLAY, full screen, until killed)
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "app/program.h"
#include "backends/null/null_display.h"
#include "backends/null/null_runtime.h"
#include "platform/directx/software/software_directx.h"

namespace vortamis {
namespace {

using Clock = std::chrono::steady_clock;
// One period of a 60 Hz screen, 1 / 60 s, in whole microseconds.
constexpr auto kRefresh = std::chrono::microseconds(16667);
constexpr std::size_t kSegmentBytes = 4 << 20;

// A full-screen window fed through one shared memory segment. SetMode fixes the scale and the
// margins, which Present needs for placing each strip; SleepWhileStill does the waiting and
// empties the event queue.
class BareXcbDisplay : public SoftwareDisplay {
 public:
  BareXcbDisplay() {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_)) Fail("no X display");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    width_ = screen->width_in_pixels;
    height_ = screen->height_in_pixels;
    window_ = xcb_generate_id(connection_);
    // The values must stand in the order of their mask bits: background, override-redirect, event
    // mask. Override-redirect keeps the window manager from placing or framing the window.
    const std::uint32_t values[] = {screen->black_pixel, 1, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0,
                      screen->width_in_pixels, screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    gc_ = xcb_generate_id(connection_);
    const std::uint32_t no_exposures[] = {0};
    xcb_create_gc(connection_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, no_exposures);
    xcb_map_window(connection_, window_);
    const int id = shmget(IPC_PRIVATE, kSegmentBytes, IPC_CREAT | 0600);
    memory_ = static_cast<std::uint8_t*>(shmat(id, nullptr, 0));
    segment_ = xcb_generate_id(connection_);
    // The checked request waits for the server's answer, so the server has attached the segment,
    // or refused it, before the id is removed below.
    xcb_generic_error_t* error = xcb_request_check(
        connection_, xcb_shm_attach_checked(connection_, segment_, static_cast<std::uint32_t>(id), 1));
    // A removed segment lives on until its last user detaches, so nothing is left behind when the
    // program is killed.
    shmctl(id, IPC_RMID, nullptr);
    // shmat reports failure as the address -1, not as null.
    if (error != nullptr || memory_ == reinterpret_cast<std::uint8_t*>(-1)) Fail("no MIT-SHM");
    xcb_flush(connection_);
  }

  void SetExclusiveWindow(WindowHandle) override {}
  void SetMode(std::int32_t width, std::int32_t height, std::int32_t) override {
    // The smaller ratio keeps the picture's shape, and the rest becomes margins. For 640 x 480 on
    // 1920 x 1080 the ratios are 3 and 2.25, so the picture is 1440 x 1080 with left_ = 240 and
    // top_ = 0.
    scale_ = std::min(static_cast<double>(width_) / width, static_cast<double>(height_) / height);
    left_ = static_cast<int>((width_ - width * scale_) / 2);
    top_ = static_cast<int>((height_ - height * scale_) / 2);
  }
  void RestoreMode() override {}
  PixelFormat Format() const override { return kRgb565; }

  void Present(const PixelBuffer& frame, std::span<const RECT> changed) override {
    // The strips are only queued here; the single flush after them sends them together.
    for (const RECT& rect : changed) Put(frame, rect);
    xcb_flush(connection_);
  }

  // Returns at once; the only wait in this display is in SleepWhileStill.
  void WaitForRefresh() override {}

  void SleepWhileStill(std::chrono::milliseconds still_for) override {
    const auto now = Clock::now();
    // The next refresh after the still time, on a grid counted from origin_. At 100 ms with 40 ms
    // still, 140000 / 16667 gives 8, and one more period makes the wake time 9 * 16.667 = 150.003
    // ms.
    auto wake = origin_ + ((now + still_for - origin_) / kRefresh + 1) * kRefresh;
    // A still time of zero could land on a refresh that is almost due; this keeps the sleep at one
    // full period or more.
    wake = std::max(wake, now + kRefresh);
    for (;;) {
      // poll takes whole milliseconds; rounding down would end the sleep up to one millisecond
      // early.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now());
      if (left.count() <= 0) return;
      pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
      // A timeout or a failed poll ends the sleep. An event does not: the queue is emptied, as
      // poll would otherwise return at once again, and the remaining time is worked out anew.
      if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return;
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
      // A broken connection stays readable, so the loop would spin until the wake time without
      // this check.
      if (xcb_connection_has_error(connection_)) Fail("the X connection broke");
    }
  }

  // The null display's stand-in for a text engine, without its record of every call.
  RECT DrawText(const PixelBuffer& target, std::int32_t x, std::int32_t y,
                const std::string& text, std::int32_t color) override {
    return NullDisplay::DrawGlyphs(target, x, y, text, color);
  }

 private:
  [[noreturn]] static void Fail(const char* why) {
    std::fprintf(stderr, "vortamis_bare_scene: %s\n", why);
    std::exit(1);
  }

  // Nearest pixel by pixel centre, 565 to 32-bit, into the next free part of the segment.
  void Put(const PixelBuffer& frame, const RECT& rect) {
    // The shown pixels whose centres fall in the rectangle.
    const auto first = [this](std::int32_t edge) {
      // Shown pixel x has its centre at x + 0.5. At scale 2.25 frame column 1 begins at ceil(1.75)
      // = 2 and column 2 at ceil(4.0) = 4, so column 1 fills pixels 2 and 3. Neighbouring
      // rectangles share the rounded edge and leave neither gap nor overlap.
      return static_cast<int>(std::ceil(edge * scale_ - 0.5));
    };
    const int x0 = first(rect.Left);
    const int x1 = first(rect.Right);
    const int y0 = first(rect.Top);
    const int y1 = first(rect.Bottom);
    // An empty rectangle, or a thin one on a screen smaller than the frame, may cover no pixel
    // centre.
    if (x1 <= x0 || y1 <= y0) return;
    const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * (y1 - y0) * 4;
    if (used_ + bytes > kSegmentBytes) used_ = 0;
    auto* out = reinterpret_cast<std::uint32_t*>(memory_ + used_);
    // Filled at the first strip and then kept, so it relies on the scale and the frame's width
    // staying as they were then. It spans the whole window width; entries past the picture are
    // held to the last column.
    if (columns_.size() != static_cast<std::size_t>(width_)) {
      columns_.resize(static_cast<std::size_t>(width_));
      for (int x = 0; x < width_; ++x) {
        columns_[static_cast<std::size_t>(x)] =
            std::min(frame.width - 1, static_cast<int>((x + 0.5) / scale_));
      }
    }
    for (int y = y0; y < y1; ++y) {
      const std::uint16_t* row =
          frame.Row(std::min(frame.height - 1, static_cast<int>((y + 0.5) / scale_)));
      for (int x = x0; x < x1; ++x) {
        // Each channel moves to the top of its own byte and the low bits stay zero, so white,
        // 0xFFFF, becomes 0xF8FCF8.
        const std::uint16_t p = row[columns_[static_cast<std::size_t>(x)]];
        *out++ = ((p & 0xF800u) << 8) | ((p & 0x07E0u) << 5) | ((p & 0x001Fu) << 3);
      }
    }
    // The strip goes out as an image of its own, with rows exactly as long as the strip is wide,
    // found by its byte offset in the segment.
    xcb_shm_put_image(connection_, window_, gc_, static_cast<std::uint16_t>(x1 - x0),
                      static_cast<std::uint16_t>(y1 - y0), 0, 0,
                      static_cast<std::uint16_t>(x1 - x0), static_cast<std::uint16_t>(y1 - y0),
                      static_cast<std::int16_t>(left_ + x0), static_cast<std::int16_t>(top_ + y0),
                      24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_,
                      static_cast<std::uint32_t>(used_));
    used_ += bytes;
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  xcb_shm_seg_t segment_ = 0;
  std::uint8_t* memory_ = nullptr;
  // Byte offset in the segment where the next strip goes.
  std::size_t used_ = 0;
  int width_ = 0;
  int height_ = 0;
  double scale_ = 1;
  int left_ = 0;
  int top_ = 0;
  // Sets the phase of the refresh grid that SleepWhileStill rounds to.
  Clock::time_point origin_ = Clock::now();
  std::vector<int> columns_;  // the picture's column for each shown one
};

// The null runtime with a real clock and the bare display.
class BareRuntime : public NullRuntime {
 public:
  LocalTime Now() const override {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
    std::tm local{};
    localtime_r(&seconds, &local);
    // Taken from the same instant as the seconds, so the two cannot disagree across a second's
    // turn.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    return LocalTime{local.tm_hour, local.tm_min, local.tm_sec, static_cast<std::int32_t>(ms % 1000)};
  }

  std::unique_ptr<DirectXBackend> CreateDirectX() override {
    // Ticks count from this moment, and the lambda keeps its own copy. As 32-bit milliseconds they
    // wrap to zero after about 49.7 days.
    const auto start = Clock::now();
    return std::make_unique<SoftwareDirectX>(
        display_,
        [start] {
          return static_cast<std::uint32_t>(
              std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        },
        nullptr);
  }

 private:
  BareXcbDisplay display_;
};

}  // namespace
}  // namespace vortamis

int main() {
  // Declared before the program, which is built on it, and so destroyed after it.
  vortamis::BareRuntime runtime;
  runtime.command_line = "/s";
  vortamis::Program program(runtime);
  program.Start();
  return 0;
}
