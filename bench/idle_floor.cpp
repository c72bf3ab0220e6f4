// The floor under the running saver's idle cost: a full-screen Qt window that does all the
// saver does between two moves except drawing. It wakes in the event loop with a timer for
// each move, optionally once more in a sleep until the refresh after, and puts an image of
// the moves' size into its window on Qt's own X connection.
//
// Usage: vortamis_idle_floor MOVES_PER_S WAKES_PER_MOVE(1|2) [WIDTH HEIGHT [REQUESTS]]
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3 && argc != 5 && argc != 6) {
    std::cerr << "usage: vortamis_idle_floor MOVES_PER_S WAKES_PER_MOVE"
                 " [WIDTH HEIGHT [REQUESTS]]\n";
    return 2;
  }
  const int moves_per_s = std::max(1, std::atoi(argv[1]));
  const bool second_wake = std::atoi(argv[2]) == 2;
  const int width = argc >= 5 ? std::atoi(argv[3]) : 0;
  const int height = argc >= 5 ? std::atoi(argv[4]) : 0;
  const int requests = argc == 6 ? std::max(1, std::atoi(argv[5])) : 1;
  const auto refresh = std::chrono::microseconds(16667);
  const auto move = std::chrono::microseconds(1'000'000 / moves_per_s);

  QWidget window;
  window.setUpdatesEnabled(false);
  window.showFullScreen();
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) {
    std::cerr << "not on X11\n";
    return 1;
  }
  const auto target = static_cast<xcb_window_t>(window.winId());
  const xcb_gcontext_t gc = xcb_generate_id(connection);
  xcb_create_gc(connection, gc, target, 0, nullptr);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  const int rows_per_request = std::max(1, height / requests);

  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  for (std::uint32_t n = 0;; ++n) {
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        second_wake ? move - refresh : move);
    timer.start(static_cast<int>(wait.count()));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (second_wake) std::this_thread::sleep_for(refresh);
    if (pixels.empty()) continue;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = n * 0x010203u + static_cast<std::uint32_t>(i);
    }
    for (int top = 0; top < height; top += rows_per_request) {
      const int rows = std::min(rows_per_request, height - top);
      xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, target, gc,
                    static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(rows), 500,
                    static_cast<std::int16_t>(300 + top), 0, 24,
                    static_cast<std::uint32_t>(width * rows * 4),
                    reinterpret_cast<const std::uint8_t*>(pixels.data() + top * width));
    }
    xcb_flush(connection);
  }
}
