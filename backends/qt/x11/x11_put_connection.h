#pragma once

#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace vortamis {

// A connection of the display's own to the X server that Qt talks to, for the picture's
// puts alone. The server's answers to the shared segment's fences then come to a socket no
// thread of Qt's waits on: they are read when the next fence needs them, and wake nobody.
class X11PutConnection {
 public:
  // Null when no second connection can be made to that server, or when the server behind
  // $DISPLAY does not show `window` as Qt's connection does (`qt_connection`) — Qt may have
  // been pointed at another display.
  static std::unique_ptr<X11PutConnection> Open(xcb_connection_t* qt_connection,
                                                std::uint32_t window);
  ~X11PutConnection();
  X11PutConnection(const X11PutConnection&) = delete;
  X11PutConnection& operator=(const X11PutConnection&) = delete;

  xcb_connection_t* Connection() const { return connection_; }
  // A graphics context for the window, on this connection, with no exposure events.
  std::uint32_t Gc() const { return gc_; }
  // Errors for puts into a window already gone queue up as events nobody reads: let go of
  // those already read from the socket, without reading it again.
  void DropQueuedEvents();

 private:
  X11PutConnection(xcb_connection_t* connection, std::uint32_t gc)
      : connection_(connection), gc_(gc) {}

  xcb_connection_t* connection_;
  std::uint32_t gc_;
};

}  // namespace vortamis
