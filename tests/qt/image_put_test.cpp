// Pixels put into an X pixmap through shared memory and through the socket, read back from
// the server (Xvfb, started by qt_on_xvfb.sh, with MIT-SHM or without).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

#include "backends/qt/x11/x11_image_put.h"

namespace vortamis {
namespace {

using Transport = X11ImagePut::Transport;

// At four bytes a pixel a row takes 1200 bytes and a whole frame 240000. The buffer sizes in the
// test's cases are chosen against these.
constexpr int kWidth = 300;
constexpr int kHeight = 200;

// Red depends on x and the frame, green on y, and blue is the frame's number plus one, so a
// shifted pixel or one left from the wrong frame shows up. Pattern(10, 20, 1) has red 70 + 40 =
// 110, green 60 and blue 2, which is 0x6E3C02. The top byte stays 0.
std::uint32_t Pattern(int x, int y, int frame) {
  return (static_cast<std::uint32_t>(x * 7 + frame * 40) & 0xFF) << 16 |
         (static_cast<std::uint32_t>(y * 3) & 0xFF) << 8 | static_cast<std::uint32_t>(frame + 1);
}

// A pixmap of the screen's depth on a connection of its own.
class PixmapOnServer {
 public:
  PixmapOnServer() : connection_(xcb_connect(nullptr, nullptr)) {
    // xcb_connect returns an object even when it fails. Leaving here keeps pixmap_ at 0, which is
    // what Connected() goes by, and the destructor still has to release the object.
    if (xcb_connection_has_error(connection_)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    depth_ = screen->root_depth;
    pixmap_ = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, depth_, pixmap_, screen->root, kWidth, kHeight);
    gc_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc_, pixmap_, 0, nullptr);
  }
  // Closing the connection also makes the server free the pixmap and the graphics context. An
  // X11ImagePut from Put() uses this connection, so it has to be destroyed first.
  ~PixmapOnServer() { xcb_disconnect(connection_); }

  bool Connected() const { return pixmap_ != 0; }
  bool ServerOffersSharedMemory() const {
    // The 7 is the length of the name. The reply may be null and belongs to the caller, hence the
    // check and the free.
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
        connection_, xcb_query_extension(connection_, 7, "MIT-SHM"), nullptr);
    const bool present = reply != nullptr && reply->present;
    std::free(reply);
    return present;
  }
  std::unique_ptr<X11ImagePut> Put(Transport prefer, std::size_t buffer_bytes) {
    return std::make_unique<X11ImagePut>(connection_, pixmap_, gc_, depth_, prefer, buffer_bytes);
  }
  // The pixmap's pixels as the server has them, row by row; empty when they cannot be read.
  std::vector<std::uint32_t> Pixels() {
    // The server handles the requests of one connection in order, so this reply shows the puts
    // sent before it.
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap_, 0, 0, kWidth, kHeight,
                      0xFFFFFFFFu),
        nullptr);
    if (!image) return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    // Accepts only four bytes a pixel, 240000 in all. A screen with 16-bit pixels would send half
    // of that and give an empty result.
    if (xcb_get_image_data_length(image) == static_cast<int>(pixels.size() * 4)) {
      std::memcpy(pixels.data(), xcb_get_image_data(image), pixels.size() * 4);
    } else {
      pixels.clear();
    }
    std::free(image);
    return pixels;
  }

 private:
  xcb_connection_t* connection_;
  std::uint8_t depth_ = 0;
  xcb_pixmap_t pixmap_ = 0;
  xcb_gcontext_t gc_ = 0;
};

TEST(X11ImagePut, ThePixelsReachTheServerThroughSharedMemoryWhereOfferedElseThroughTheSocket) {
  PixmapOnServer server;
  ASSERT_TRUE(server.Connected()) << "no X server";
  const bool offered = server.ServerOffersSharedMemory();
  // A buffer of 4096 bytes holds three rows of 1200, so an area needs several bands. Half of 2048
  // is less than one row. With 0 bytes no segment can be made, and the put has to fall back to the
  // socket.
  const struct {
    const char* what;
    Transport prefer;
    std::size_t buffer_bytes;
    bool shared_where_offered;
  } cases[] = {
      {"shared, the areas in one buffer", Transport::kSharedMemory, X11ImagePut::kBufferBytes,
       true},
      {"shared, the buffer smaller than one area", Transport::kSharedMemory, 4096, true},
      {"shared, a row longer than half the buffer", Transport::kSharedMemory, 2048, true},
      {"a segment that cannot be made", Transport::kSharedMemory, 0, false},
      {"the socket asked for", Transport::kSocket, X11ImagePut::kBufferBytes, false},
      {"the socket, in many requests", Transport::kSocket, 4096, false},
  };
  // Two frames, the second over part of the first, each in two areas.
  const QRect frames[2][2] = {
      {QRect(0, 0, kWidth, kHeight / 2), QRect(0, kHeight / 2, kWidth, kHeight / 2)},
      {QRect(10, 20, 200, 30), QRect(50, 60, 120, 130)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto put = server.Put(c.prefer, c.buffer_bytes);
    // Shared memory is expected only if the server has it and the case can use it, so the same
    // table holds on a server without MIT-SHM.
    EXPECT_EQ(put->Via(), offered && c.shared_where_offered ? Transport::kSharedMemory
                                                            : Transport::kSocket);
    for (int frame = 0; frame < 2; ++frame) {
      for (const QRect& area : frames[frame]) {
        // May be called several times for one area, each time with a band of it. The rows start at
        // the band's top left corner, so x and y are taken relative to the band, and the step from
        // row to row is the pitch in bytes.
        put->Put(area, [&](std::uint32_t* rows, std::ptrdiff_t pitch_bytes, const QRect& band) {
          EXPECT_TRUE(area.contains(band));
          for (int y = band.top(); y <= band.bottom(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(rows) +
                                                         (y - band.top()) * pitch_bytes);
            for (int x = band.left(); x <= band.right(); ++x) {
              row[x - band.left()] = Pattern(x, y, frame);
            }
          }
        });
      }
      put->Flush();
    }
    const std::vector<std::uint32_t> pixels = server.Pixels();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kWidth) * kHeight);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Where the frames overlap the second one must have won: (10, 20) lies in its first area
        // and expects blue 2, while (0, 0) still expects blue 1 from the first frame.
        const bool second = frames[1][0].contains(x, y) || frames[1][1].contains(x, y);
        const std::uint32_t expected = Pattern(x, y, second ? 1 : 0);
        // The top byte carries no colour and is masked off before comparing.
        if ((pixels[static_cast<std::size_t>(y * kWidth + x)] & 0xFFFFFF) == expected) continue;
        // Reports only the first of up to 60000 wrong pixels; the total is checked after the
        // loops.
        if (++wrong == 1) ADD_FAILURE() << "first wrong pixel at " << x << ", " << y;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace vortamis
