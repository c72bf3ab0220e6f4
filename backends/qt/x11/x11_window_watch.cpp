/*
 * Reports changes of one X window to a callback by listening to the events Qt receives. The filter
 * is installed from construction to destruction, and the callback runs synchronously inside it,
 * before Qt handles the event. Nothing is selected here, so the window's events must be asked for
 * elsewhere.
 */
#include "x11/x11_window_watch.h"

#include <QCoreApplication>
#include <xcb/xcb.h>

#include "x11/x11_windows.h"

namespace vortamis {

X11WindowWatch::X11WindowWatch(WindowHandle window, Report report)
    : window_(window), report_(std::move(report)) {
  // Without an application nothing is installed, and Qt hands this object no events.
  if (QCoreApplication* application = QCoreApplication::instance()) {
    application->installNativeEventFilter(this);
  }
}

X11WindowWatch::~X11WindowWatch() {
  if (QCoreApplication* application = QCoreApplication::instance()) {
    application->removeNativeEventFilter(this);
  }
}

bool X11WindowWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t" || !message || window_ == 0) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const auto ours = static_cast<xcb_window_t>(window_);
  switch (event->response_type & 0x7f) {
    case XCB_UNMAP_NOTIFY: {
      const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
      // The event may have been selected on the parent and tell of a sibling, so the window it is
      // about is compared, not the one it was reported to.
      if (unmap->window == ours) report_(WindowChange::kUnmapped);
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* destroy = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
      if (destroy->window == ours) report_(WindowChange::kDestroyed);
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
      if (configure->window == ours) report_(WindowChange::kConfigured);
      break;
    }
    case XCB_REPARENT_NOTIFY: {
      const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
      // A move to a root window is passed over; only a parent that X11IsRootWindow rejects is
      // reported.
      if (reparent->window == ours && !X11IsRootWindow(reparent->parent)) {
        report_(WindowChange::kReparented);
      }
      break;
    }
    case XCB_FOCUS_OUT: {
      // The keyboard grab ended while the window stayed: it became unviewable, say.
      const auto* focus = reinterpret_cast<const xcb_focus_out_event_t*>(event);
      if (focus->event == ours && focus->mode == XCB_NOTIFY_MODE_UNGRAB) {
        report_(WindowChange::kUngrabbed);
      }
      break;
    }
    case XCB_LEAVE_NOTIFY: {
      // The end of a pointer grab shows as a leave event with this mode; it shares one report with
      // the keyboard's.
      const auto* leave = reinterpret_cast<const xcb_leave_notify_event_t*>(event);
      if (leave->event == ours && leave->mode == XCB_NOTIFY_MODE_UNGRAB) {
        report_(WindowChange::kUngrabbed);
      }
      break;
    }
    default:
      break;
  }
  return false;  // Qt handles every event as usual
}

}  // namespace vortamis
