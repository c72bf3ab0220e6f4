// The floor under the saver's idle cost: a bare xcb client that wakes every 83 ms, fills one
// box in a MIT-SHM image and puts only that box. The box is the spider's, 120 x 60 pixels of
// the 640 x 480 picture, scaled as the saver scales the picture to the screen.
//
// Usage: vortamis_box_floor [WIDTH HEIGHT] (on $DISPLAY, full screen, until killed); the box
// is 120 x 60 unless told.
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr long kMove_ns = 83'333'333;  // twelve moves a second, as the saver's picture changes

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "vortamis_box_floor: %s\n", why);
  std::exit(1);
}

void Advance(timespec& at, long ns) {
  at.tv_nsec += ns;
  while (at.tv_nsec >= 1'000'000'000) {
    at.tv_nsec -= 1'000'000'000;
    ++at.tv_sec;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int box_width = argc > 2 ? std::atoi(argv[1]) : 120;
  const int box_height = argc > 2 ? std::atoi(argv[2]) : 60;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) Fail("no X display");
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen->root_depth != 24) Fail("not a 24-bit screen");
  const int screen_width = screen->width_in_pixels;
  const int screen_height = screen->height_in_pixels;

  const xcb_window_t window = xcb_generate_id(connection);
  const std::uint32_t values[] = {screen->black_pixel, 1};
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0,
                    static_cast<std::uint16_t>(screen_width),
                    static_cast<std::uint16_t>(screen_height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  const xcb_gcontext_t gc = xcb_generate_id(connection);
  const std::uint32_t no_exposures[] = {0};
  xcb_create_gc(connection, gc, window, XCB_GC_GRAPHICS_EXPOSURES, no_exposures);
  xcb_map_window(connection, window);

  // The box scaled as the picture is, aspect kept, and placed where the spider hangs.
  const double scale = std::min(screen_width / 640.0, screen_height / 480.0);
  const int width = static_cast<int>(box_width * scale);
  const int height = static_cast<int>(box_height * scale);
  const int left = static_cast<int>((screen_width - 640 * scale) / 2 + 240 * scale);
  const int top = static_cast<int>((screen_height - 480 * scale) / 2 + 378 * scale);

  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) Fail("no shared memory");
  auto* pixels = static_cast<std::uint32_t*>(shmat(id, nullptr, 0));
  const xcb_shm_seg_t segment = xcb_generate_id(connection);
  xcb_generic_error_t* error = xcb_request_check(
      connection, xcb_shm_attach_checked(connection, segment, static_cast<std::uint32_t>(id), 1));
  shmctl(id, IPC_RMID, nullptr);
  if (error != nullptr || pixels == reinterpret_cast<std::uint32_t*>(-1)) Fail("no MIT-SHM");
  xcb_flush(connection);

  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (std::uint32_t move = 0;; ++move) {
    Advance(next, kMove_ns);
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    // A colour of its own each move, so that every pixel is written as a real frame writes.
    std::fill(pixels, pixels + static_cast<std::size_t>(width) * height,
              0x00102030u + (move & 0xFF) * 0x010101u);
    xcb_shm_put_image(connection, window, gc, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), 0, 0, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), static_cast<std::int16_t>(left),
                      static_cast<std::int16_t>(top), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment,
                      0);
    xcb_flush(connection);
    if (xcb_connection_has_error(connection)) return 0;
  }
}
