#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/handles.h"

namespace vortamis {

// One X event, decoded once for everyone who watches the window it is reported to.
struct X11Event {
  enum class Kind {
    kOther,       // not one that any watcher reads
    kKey,         // a key press or release
    kButton,      // a button press or release
    kMotion,
    kCrossing,    // the pointer entered or left (mode: XCB_NOTIFY_MODE_*)
    kFocusOut,    // (mode: XCB_NOTIFY_MODE_*)
    kUnmapped,
    kMapped,
    kDestroyed,
    kConfigured,  // moved, resized or restacked (x, y, width, height)
    kReparented,  // (parent)
    kCirculated,  // raised or lowered by a circulate request
    kVisibility,  // (state: XCB_VISIBILITY_*)
    kExposed,     // (x, y, width, height)
    kClientMessage,  // (message_type, format, data0): always sent by a client
  };
  Kind kind = Kind::kOther;
  // Sent by a client (XSendEvent) rather than made by the server: it tells of nothing that
  // happened, whatever it says.
  bool sent = false;
  WindowHandle reported_to = 0;  // the window whose event mask selected it
  WindowHandle window = 0;       // the window it is about
  WindowHandle parent = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint8_t mode = 0;
  std::uint8_t detail = 0;  // focus: XCB_NOTIFY_DETAIL_*
  std::uint8_t state = 0;
  std::uint32_t message_type = 0;
  std::uint8_t format = 0;
  std::uint32_t data0 = 0;

  // Input, or a change of a window's state: what a sender must not be believed about.
  bool IsFact() const {
    return kind != Kind::kOther && kind != Kind::kExposed && kind != Kind::kClientMessage;
  }
};

// `xcb_event` as a Qt native event filter receives it on X11.
X11Event DecodeX11Event(const void* xcb_event);

// Reads the events of Qt's own X connection as Qt receives them, and hands each one, by the
// window it is reported to, to whoever watches that window. Events a client sent about a
// watched window (its unmap, a key) are dropped, for the watcher and for Qt alike. The
// handlers run inside Qt's event dispatch: they should note what changed, and act once
// that is over. A handler returns true for an event it has handled in Qt's place.
class X11EventRouter : public QAbstractNativeEventFilter {
 public:
  using Handler = std::function<bool(const X11Event&)>;
  X11EventRouter() = default;
  ~X11EventRouter() override;
  X11EventRouter(const X11EventRouter&) = delete;
  X11EventRouter& operator=(const X11EventRouter&) = delete;

  // Returns the watch's id, for Unwatch and Rewatch.
  int Watch(WindowHandle window, Handler handler);
  void Unwatch(int id);
  // The same watch, on a new window (a new X window made for the same widget).
  void Rewatch(int id, WindowHandle window);

  // What the router does with one event: true when Qt must not see it.
  bool Route(const X11Event& event);
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  struct Watcher {
    int id;
    WindowHandle window;
    Handler handler;
  };
  std::vector<Watcher> watchers_;
  int next_id_ = 1;
  bool installed_ = false;
};

}  // namespace vortamis
