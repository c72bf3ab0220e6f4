/*
 * Feeds raw 32-byte X11 events to DecodeX11Event and offers the decoded result to an
 * X11EventRouter whose watchers only count, record or end watches. A table of zero-filled xcb
 * structs is run through twice, once as the server reports them and once with the sent bit set,
 * with a new router for each case. The other tests cover client messages and exposes, which pass
 * even when sent, and handlers that end watches during routing. Route's result is the verdict
 * throughout: false lets Qt see the event, true keeps it back.
 */
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstring>
#include <vector>

#include "backends/qt/x11/x11_event_router.h"

namespace vortamis {
namespace {

// The ids are only compared, so their values don't matter as long as the windows in one test
// differ.
constexpr xcb_window_t kOurs = 0x400001;
constexpr xcb_window_t kRoot = 0x2a;
// The bit is set on top of the type: XCB_KEY_PRESS, 2, becomes 0x82, and the low seven bits still
// name the event.
constexpr std::uint8_t kSent = 0x80;

// The 32 bytes of one core event, laid out as the server sends them.
struct RawEvent {
  // Zeroed, because some xcb structs are shorter than 32 bytes and Raw fills only the front; the
  // decoder then reads zeros behind them.
  std::uint8_t bytes[32] = {};
};

template <typename Event>
RawEvent Raw(const Event& event) {
  // Stops the build if a longer struct is passed, which the memcpy below would write past the end
  // of the array.
  static_assert(sizeof(Event) <= sizeof(RawEvent::bytes));
  RawEvent raw;
  std::memcpy(raw.bytes, &event, sizeof event);
  return raw;
}

// Each kind of event the router reads, reported to `reported_to` about `window`.
struct Case {
  const char* what;
  RawEvent raw;
  X11Event::Kind kind;
  // The two windows differ when an event is heard through a parent: a map seen on the root is
  // reported to kRoot but is about the window that was mapped.
  xcb_window_t reported_to;
  xcb_window_t window;
};

std::vector<Case> Cases() {
  using Kind = X11Event::Kind;
  std::vector<Case> cases;
  // Press and release share one layout in xcb, so one struct serves both cases and only its type
  // changes; Raw has copied the bytes by then.
  xcb_key_press_event_t key{};
  key.response_type = XCB_KEY_PRESS;
  key.event = kOurs;
  cases.push_back({"key press", Raw(key), Kind::kKey, kOurs, kOurs});
  key.response_type = XCB_KEY_RELEASE;
  cases.push_back({"key release", Raw(key), Kind::kKey, kOurs, kOurs});
  xcb_button_press_event_t button{};
  button.response_type = XCB_BUTTON_PRESS;
  button.event = kOurs;
  cases.push_back({"button press", Raw(button), Kind::kButton, kOurs, kOurs});
  button.response_type = XCB_BUTTON_RELEASE;
  cases.push_back({"button release", Raw(button), Kind::kButton, kOurs, kOurs});
  xcb_motion_notify_event_t motion{};
  motion.response_type = XCB_MOTION_NOTIFY;
  motion.event = kOurs;
  cases.push_back({"motion", Raw(motion), Kind::kMotion, kOurs, kOurs});
  xcb_leave_notify_event_t leave{};
  leave.response_type = XCB_LEAVE_NOTIFY;
  leave.event = kOurs;
  cases.push_back({"leave", Raw(leave), Kind::kCrossing, kOurs, kOurs});
  xcb_focus_out_event_t focus{};
  focus.response_type = XCB_FOCUS_OUT;
  focus.event = kOurs;
  cases.push_back({"focus out", Raw(focus), Kind::kFocusOut, kOurs, kOurs});
  xcb_unmap_notify_event_t unmap{};
  unmap.response_type = XCB_UNMAP_NOTIFY;
  unmap.event = unmap.window = kOurs;
  cases.push_back({"unmap", Raw(unmap), Kind::kUnmapped, kOurs, kOurs});
  xcb_map_notify_event_t map{};
  map.response_type = XCB_MAP_NOTIFY;
  // Only a watch on the root may hear this one. A router that matched the mapped window instead
  // would leave to_reported at 0 in the test below.
  map.event = kRoot;
  map.window = 0x500001;
  cases.push_back({"another's map, seen on the root", Raw(map), Kind::kMapped, kRoot, 0x500001});
  xcb_destroy_notify_event_t destroy{};
  destroy.response_type = XCB_DESTROY_NOTIFY;
  destroy.event = destroy.window = kOurs;
  cases.push_back({"destroy", Raw(destroy), Kind::kDestroyed, kOurs, kOurs});
  xcb_configure_notify_event_t configure{};
  configure.response_type = XCB_CONFIGURE_NOTIFY;
  configure.event = configure.window = kOurs;
  cases.push_back({"configure", Raw(configure), Kind::kConfigured, kOurs, kOurs});
  xcb_reparent_notify_event_t reparent{};
  reparent.response_type = XCB_REPARENT_NOTIFY;
  reparent.event = reparent.window = kOurs;
  cases.push_back({"reparent", Raw(reparent), Kind::kReparented, kOurs, kOurs});
  xcb_circulate_notify_event_t circulate{};
  circulate.response_type = XCB_CIRCULATE_NOTIFY;
  circulate.event = kRoot;
  circulate.window = kOurs;
  cases.push_back({"circulate", Raw(circulate), Kind::kCirculated, kRoot, kOurs});
  xcb_visibility_notify_event_t visibility{};
  visibility.response_type = XCB_VISIBILITY_NOTIFY;
  // This event carries a single window, so the decoder has to report it as both reported_to and
  // window.
  visibility.window = kOurs;
  cases.push_back({"visibility", Raw(visibility), Kind::kVisibility, kOurs, kOurs});
  return cases;
}

TEST(X11EventRouterTest, EachEventIsDecodedAndGoesToTheWatcherOfItsWindow) {
  for (const Case& c : Cases()) {
    const X11Event event = DecodeX11Event(c.raw.bytes);
    EXPECT_EQ(event.kind, c.kind) << c.what;
    EXPECT_EQ(event.reported_to, c.reported_to) << c.what;
    EXPECT_EQ(event.window, c.window) << c.what;
    EXPECT_FALSE(event.sent) << c.what;

    X11EventRouter router;
    int to_reported = 0;
    int to_other = 0;
    // The count is at least 1 after the increment, so the comparison is false: the handler counts
    // the call and says it did not handle the event.
    router.Watch(c.reported_to, [&](const X11Event&) { return ++to_reported < 0; });
    // No case uses this window, so a call here means the router ignored the window it was given.
    router.Watch(0x600001, [&](const X11Event&) { return ++to_other < 0; });
    EXPECT_FALSE(router.Route(event)) << c.what << ": Qt must see it too";
    EXPECT_EQ(to_reported, 1) << c.what;
    EXPECT_EQ(to_other, 0) << c.what;
  }
}

// An event a client sent (the top bit of its type) about a watched window is no fact: no
// watcher hears of it, and Qt does not see it either. About other windows it is left alone.
TEST(X11EventRouterTest, SentEventsAboutWatchedWindowsAreDropped) {
  // Taken by value, since the next line changes the bytes.
  for (Case c : Cases()) {
    c.raw.bytes[0] |= kSent;
    const X11Event event = DecodeX11Event(c.raw.bytes);
    EXPECT_TRUE(event.sent) << c.what;
    EXPECT_EQ(event.kind, c.kind) << c.what;

    X11EventRouter router;
    int heard = 0;
    const int watch = router.Watch(c.reported_to, [&](const X11Event&) { return ++heard < 0; });
    // The handler was never called, so the true comes from the router itself and not from a
    // watcher that claimed the event.
    EXPECT_TRUE(router.Route(event)) << c.what;
    EXPECT_EQ(heard, 0) << c.what;
    router.Unwatch(watch);
    // The same event passes once the watch is gone: dropping depends on somebody watching the
    // window, not on the sent bit alone.
    EXPECT_FALSE(router.Route(event)) << c.what << " about a window nobody watches";
  }
}

// A client message is always sent by a client (a close request, a window manager's ping),
// an expose asks only for pixels: they reach the watcher, sent or not, and a watcher that
// handles one keeps it from Qt.
TEST(X11EventRouterTest, ClientMessagesAndExposesPass) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE | kSent;
  message.window = kOurs;
  message.type = 0x123;
  message.format = 32;
  message.data.data32[0] = 0x456;
  xcb_expose_event_t expose{};
  expose.response_type = XCB_EXPOSE | kSent;
  expose.window = kOurs;
  expose.width = 7;
  for (const RawEvent& raw : {Raw(message), Raw(expose)}) {
    const X11Event event = DecodeX11Event(raw.bytes);
    EXPECT_FALSE(event.IsFact());
    X11EventRouter router;
    std::vector<X11Event> heard;
    // Captured by reference, so the one watch can decline the first Route and claim the second.
    bool handle = false;
    router.Watch(kOurs, [&](const X11Event& got) {
      heard.push_back(got);
      return handle;
    });
    EXPECT_FALSE(router.Route(event));
    handle = true;
    EXPECT_TRUE(router.Route(event)) << "handled, yet passed on to Qt";
    ASSERT_EQ(heard.size(), 2u);
  }
  const X11Event close = DecodeX11Event(Raw(message).bytes);
  EXPECT_EQ(close.kind, X11Event::Kind::kClientMessage);
  EXPECT_EQ(close.message_type, 0x123u);
  EXPECT_EQ(close.format, 32);
  EXPECT_EQ(close.data0, 0x456u);
  EXPECT_EQ(DecodeX11Event(Raw(expose).bytes).width, 7);
}

// A handler that ends a watch (its own or the next one's) does not leave a dangling call.
TEST(X11EventRouterTest, AHandlerMayEndWatches) {
  xcb_unmap_notify_event_t unmap{};
  unmap.response_type = XCB_UNMAP_NOTIFY;
  unmap.event = unmap.window = kOurs;
  const X11Event event = DecodeX11Event(Raw(unmap).bytes);
  X11EventRouter router;
  int first = 0;
  int second = 0;
  int second_watch = 0;
  // The handler reads second_watch when it runs, not when it is made; the id is filled in by the
  // second Watch below, before the first Route.
  const int first_watch = router.Watch(kOurs, [&](const X11Event&) {
    ++first;
    router.Unwatch(second_watch);
    return false;
  });
  second_watch = router.Watch(kOurs, [&](const X11Event&) { return ++second < 0; });
  // One Route has to call the first handler and then skip the second. The expected 0 relies on
  // watches being called in the order they were added.
  router.Route(event);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0) << "an ended watch was still called";
  // The event still concerns kOurs, which has no watch left after the move, so first must stay at
  // 1.
  router.Rewatch(first_watch, 0x700001);
  router.Route(event);
  EXPECT_EQ(first, 1) << "the watch did not move to its new window";
}

}  // namespace
}  // namespace vortamis
