/*
 * Turns raw xcb events into X11Event values and offers each to the handlers that watch the window
 * it was reported to. Qt calls nativeEventFilter, which decodes the event and passes it to Route;
 * the boolean that comes back tells Qt whether to drop it. Handlers run inside that call and may
 * add, end or move watches, so Route works from a list of ids and not from positions in the
 * watcher list.
 */
#include "backends/qt/x11/x11_event_router.h"

#include <QCoreApplication>
#include <algorithm>
#include <xcb/xcb.h>

namespace vortamis {
namespace {

// The top bit of the type marks an event that a client sent.
constexpr std::uint8_t kSentBit = 0x80;

// The cast is unchecked, so the response type has to pick the struct; only the generic one fits
// before that is known.
template <typename Event>
const Event& As(const void* event) {
  return *static_cast<const Event*>(event);
}

}  // namespace

// Fields that an event kind does not carry keep their defaults, and an unlisted type stays kOther,
// which Route passes on to Qt.
X11Event DecodeX11Event(const void* xcb_event) {
  const auto& generic = As<xcb_generic_event_t>(xcb_event);
  X11Event event;
  event.sent = (generic.response_type & kSentBit) != 0;
  using Kind = X11Event::Kind;
  // The type without the sent bit picks the case: a sent unmap arrives as 0x92 and is read as
  // 0x12, XCB_UNMAP_NOTIFY.
  switch (generic.response_type & ~kSentBit) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      // A release has the same layout as a press, so one struct reads both; buttons and crossings
      // below do the same.
      const auto& key = As<xcb_key_press_event_t>(xcb_event);
      event.kind = Kind::kKey;
      event.reported_to = event.window = key.event;
      break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      const auto& button = As<xcb_button_press_event_t>(xcb_event);
      event.kind = Kind::kButton;
      event.reported_to = event.window = button.event;
      break;
    }
    case XCB_MOTION_NOTIFY: {
      const auto& motion = As<xcb_motion_notify_event_t>(xcb_event);
      event.kind = Kind::kMotion;
      event.reported_to = event.window = motion.event;
      break;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
      const auto& crossing = As<xcb_enter_notify_event_t>(xcb_event);
      event.kind = Kind::kCrossing;
      event.reported_to = event.window = crossing.event;
      event.mode = crossing.mode;
      break;
    }
    case XCB_FOCUS_OUT: {
      const auto& focus = As<xcb_focus_out_event_t>(xcb_event);
      event.kind = Kind::kFocusOut;
      event.reported_to = event.window = focus.event;
      event.mode = focus.mode;
      event.detail = focus.detail;
      break;
    }
    case XCB_UNMAP_NOTIFY: {
      const auto& unmap = As<xcb_unmap_notify_event_t>(xcb_event);
      event.kind = Kind::kUnmapped;
      // The two windows differ when the event was selected on the parent through
      // SubstructureNotify: reported_to is then the parent and window the child.
      event.reported_to = unmap.event;
      event.window = unmap.window;
      break;
    }
    case XCB_MAP_NOTIFY: {
      const auto& map = As<xcb_map_notify_event_t>(xcb_event);
      event.kind = Kind::kMapped;
      event.reported_to = map.event;
      event.window = map.window;
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto& destroy = As<xcb_destroy_notify_event_t>(xcb_event);
      event.kind = Kind::kDestroyed;
      event.reported_to = destroy.event;
      event.window = destroy.window;
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto& configure = As<xcb_configure_notify_event_t>(xcb_event);
      event.kind = Kind::kConfigured;
      event.reported_to = configure.event;
      event.window = configure.window;
      event.x = configure.x;
      event.y = configure.y;
      event.width = configure.width;
      event.height = configure.height;
      break;
    }
    case XCB_REPARENT_NOTIFY: {
      const auto& reparent = As<xcb_reparent_notify_event_t>(xcb_event);
      event.kind = Kind::kReparented;
      event.reported_to = reparent.event;
      event.window = reparent.window;
      event.parent = reparent.parent;
      break;
    }
    case XCB_CIRCULATE_NOTIFY: {
      const auto& circulate = As<xcb_circulate_notify_event_t>(xcb_event);
      event.kind = Kind::kCirculated;
      event.reported_to = circulate.event;
      event.window = circulate.window;
      break;
    }
    case XCB_VISIBILITY_NOTIFY: {
      const auto& visibility = As<xcb_visibility_notify_event_t>(xcb_event);
      event.kind = Kind::kVisibility;
      event.reported_to = event.window = visibility.window;
      event.state = visibility.state;
      break;
    }
    case XCB_EXPOSE: {
      const auto& expose = As<xcb_expose_event_t>(xcb_event);
      event.kind = Kind::kExposed;
      event.reported_to = event.window = expose.window;
      event.x = expose.x;
      event.y = expose.y;
      event.width = expose.width;
      event.height = expose.height;
      break;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto& message = As<xcb_client_message_event_t>(xcb_event);
      event.kind = Kind::kClientMessage;
      event.reported_to = event.window = message.window;
      event.message_type = message.type;
      event.format = message.format;
      // Only the first of the five 32-bit words is kept; for WM_PROTOCOLS it holds the protocol's
      // atom.
      event.data0 = message.data.data32[0];
      break;
    }
    default:
      break;
  }
  return event;
}

// Qt must not keep a pointer to a dead filter; with the application already gone there is nothing
// to remove it from.
X11EventRouter::~X11EventRouter() {
  if (installed_ && QCoreApplication::instance()) {
    QCoreApplication::instance()->removeNativeEventFilter(this);
  }
}

int X11EventRouter::Watch(WindowHandle window, Handler handler) {
  // Installed with the first watch: the application exists by then.
  if (!installed_ && QCoreApplication::instance()) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    installed_ = true;
  }
  const int id = next_id_++;
  watchers_.push_back({id, window, std::move(handler)});
  return id;
}

void X11EventRouter::Unwatch(int id) {
  std::erase_if(watchers_, [id](const Watcher& watcher) { return watcher.id == id; });
}

void X11EventRouter::Rewatch(int id, WindowHandle window) {
  for (Watcher& watcher : watchers_) {
    if (watcher.id == id) watcher.window = window;
  }
}

bool X11EventRouter::Route(const X11Event& event) {
  if (event.kind == X11Event::Kind::kOther || event.reported_to == 0) return false;
  std::vector<int> ids;
  for (const Watcher& watcher : watchers_) {
    if (watcher.window == event.reported_to) ids.push_back(watcher.id);
  }
  if (ids.empty()) return false;
  // A sent unmap or key press ends here: no handler runs, and true keeps it from Qt. Events of an
  // unwatched window have already been let through.
  if (event.sent && event.IsFact()) return true;
  bool handled = false;
  // A handler may end another watch (or its own): each is looked up again before it runs.
  for (const int id : ids) {
    const auto found = std::find_if(watchers_.begin(), watchers_.end(),
                                    [id](const Watcher& watcher) { return watcher.id == id; });
    if (found == watchers_.end()) continue;
    // Copied because the handler may unwatch itself, which would destroy the stored function while
    // it runs.
    const Handler handler = found->handler;
    // The call stands first so that an earlier true does not short-circuit it: the remaining
    // watchers still get the event, and one true is enough to keep it from Qt.
    handled = handler(event) || handled;
  }
  return handled;
}

bool X11EventRouter::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t" || !message) return false;
  return Route(DecodeX11Event(message));
}

}  // namespace vortamis
