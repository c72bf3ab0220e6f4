// The screen guard on a real X server (Xvfb, started by qt_on_xvfb.sh), against a second
// client that covers the guarded window and sends it events.
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "backends/qt/lock/screen_guard.h"
#include "backends/qt/x11/x11_event_router.h"

namespace vortamis {
namespace {

// A full-screen window that no window manager manages, as the saver's, counting its keys.
class GuardedWindow : public RemakableWidget {
 public:
  GuardedWindow()
      : RemakableWidget(nullptr, Qt::Window | Qt::FramelessWindowHint |
                                     Qt::X11BypassWindowManagerHint) {}
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// Another client of the same server.
class OtherClient {
 public:
  OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {}
  ~OtherClient() { xcb_disconnect(connection_); }
  bool Connected() const { return xcb_connection_has_error(connection_) == 0; }

  // The Composite overlay window, where the guarded window lives.
  xcb_window_t Overlay() {
    xcb_composite_get_overlay_window_reply_t* reply = xcb_composite_get_overlay_window_reply(
        connection_, xcb_composite_get_overlay_window(connection_, Root()), nullptr);
    const xcb_window_t overlay = reply ? reply->overlay_win : xcb_window_t{XCB_WINDOW_NONE};
    std::free(reply);
    return overlay;
  }
  xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root; }
  // A window of its own over the top-left of the screen, in `parent` (the root by default).
  xcb_window_t MapWindowOver(xcb_window_t parent = XCB_WINDOW_NONE) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const xcb_window_t window = xcb_generate_id(connection_);
    const std::uint32_t values[] = {0xff00ff, 1};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window,
                      parent != XCB_WINDOW_NONE ? parent : screen->root, 0, 0, 400, 300,
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection_, window);
    Sync();
    return window;
  }
  // Draws `window` off the screen for as long as this client lives.
  void Redirect(xcb_window_t window) {
    xcb_composite_redirect_window(connection_, window, XCB_COMPOSITE_REDIRECT_MANUAL);
    Sync();
  }
  xcb_window_t Parent(xcb_window_t window) {
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
    const xcb_window_t parent = tree ? tree->parent : xcb_window_t{XCB_WINDOW_NONE};
    std::free(tree);
    return parent;
  }
  void Destroy(xcb_window_t window) {
    xcb_destroy_window(connection_, window);
    Sync();
  }
  // Events sent as XSendEvent sends them: the server marks them as sent.
  void SendUnmap(xcb_window_t window) {
    xcb_unmap_notify_event_t unmap{};
    unmap.response_type = XCB_UNMAP_NOTIFY;
    unmap.event = unmap.window = window;
    Send(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, &unmap);
  }
  void SendKey(xcb_window_t window) {
    xcb_key_press_event_t key{};
    key.response_type = XCB_KEY_PRESS;
    key.detail = 38;  // "a" on Xvfb's keymap
    key.event = window;
    key.same_screen = 1;
    Send(window, XCB_EVENT_MASK_KEY_PRESS, &key);
  }

 private:
  template <typename Event>
  void Send(xcb_window_t window, std::uint32_t mask, const Event* event) {
    static_assert(sizeof(Event) <= 32);
    char bytes[32] = {};
    std::memcpy(bytes, event, sizeof(Event));
    xcb_send_event(connection_, 0, window, mask, bytes);
    Sync();
  }
  void Sync() {
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }
  xcb_connection_t* connection_;
};

// Processes events until `done`, for at most `limit_ms`; true when it came.
bool ProcessUntil(const std::function<bool()>& done, int limit_ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limit_ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

void ProcessFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class ScreenGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(other.Connected()) << "no X server";
    window.setGeometry(0, 0, 1920, 1080);
    window.showFullScreen();
    guard.SetWanted(true);
    ASSERT_TRUE(ProcessUntil([&] { return guard.InputHeld() && !guard.Guarding(); }))
        << "the guard did not take the input";
  }
  xcb_window_t Id() const { return static_cast<xcb_window_t>(window.winId()); }

  GuardedWindow window;
  X11EventRouter router;
  ScreenGuard guard{window, router};
  OtherClient other;
};

// Another window over the guarded one, in the overlay window where it lives: it goes black
// and hides what it holds at once, puts itself back on top, and shows its children again
// only once the top has stayed its own.
TEST_F(ScreenGuardTest, AWindowMappedOverItIsUndoneAndTheChildrenWaitForTheTop) {
  auto* prompt = new QFrame(&window);
  prompt->show();
  const xcb_window_t over = other.MapWindowOver(other.Overlay());
  ASSERT_TRUE(ProcessUntil([&] { return guard.Guarding(); })) << "the cover went unnoticed";
  EXPECT_FALSE(prompt->isVisible()) << "the prompt shows while another window is on top";
  auto* late = new QFrame(&window);
  late->show();
  ProcessFor(50);
  EXPECT_FALSE(late->isVisible()) << "a child shown while guarding showed";
  ASSERT_TRUE(ProcessUntil([&] { return !guard.Guarding(); }))
      << "the guard did not take the top back";
  EXPECT_TRUE(prompt->isVisible());
  EXPECT_TRUE(late->isVisible());
  other.Destroy(over);
}

// What a client sends about the window is no fact: no unmap to recover from, no key.
TEST_F(ScreenGuardTest, SentEventsChangeNothing) {
  other.SendUnmap(Id());
  other.SendKey(Id());
  ProcessFor(300);
  EXPECT_FALSE(guard.Guarding()) << "a sent unmap was believed";
  ASSERT_NE(window.windowHandle(), nullptr);
  EXPECT_TRUE(window.windowHandle()->isExposed()) << "Qt was told of an unmap that never was";
  EXPECT_EQ(window.keys, 0) << "a sent key was taken as input";
}

// The guarded window lives in the overlay window, above every child of the root: one mapped
// there does not cover it, and the guard does not go black for it.
TEST_F(ScreenGuardTest, ItLivesAboveTheRootsChildren) {
  ASSERT_TRUE(ProcessUntil([&] { return other.Parent(Id()) == other.Overlay(); }))
      << "the guarded window is not in the overlay window";
  const xcb_window_t over = other.MapWindowOver();
  ProcessFor(200);
  EXPECT_FALSE(guard.Guarding()) << "a window beneath the overlay counted as over it";
  other.Destroy(over);
}

// A window redirected off the screen by another client shows nothing of itself: the guard
// makes a new one, which no one has redirected, in the same place.
TEST_F(ScreenGuardTest, ARedirectedWindowIsMadeAnew) {
  const xcb_window_t redirected = Id();
  other.Redirect(redirected);
  ASSERT_TRUE(ProcessUntil([&] { return Id() != redirected; })) << "the redirect went unnoticed";
  ASSERT_TRUE(ProcessUntil([&] { return guard.InputHeld() && !guard.Guarding(); }))
      << "the new window did not take the input back";
  EXPECT_EQ(other.Parent(Id()), other.Overlay());
}

}  // namespace
}  // namespace vortamis
