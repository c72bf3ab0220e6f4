// Which monitors get a cover during the full-screen run, and what a cover does with input.
// The covers themselves need a desktop of two monitors: monitor_covers.sh makes one and sets
// VORTAMIS_TWO_MONITORS; elsewhere those tests are skipped.
#include <gtest/gtest.h>
#include <windowsx.h>

#include <array>
#include <cstdint>
#include <cstdlib>

#include "backends/win32/display/monitor_covers.h"

namespace vortamis {
namespace {

using Box = std::array<LONG, 4>;  // left, top, right, bottom

// A made-up handle: each case states its monitors' areas itself, so no such monitor need exist.
HMONITOR Monitor(std::intptr_t number) { return reinterpret_cast<HMONITOR>(number); }

// RECT has no comparison of its own; arrays compare element by element and the vectors also
// compare the order of the areas.
std::vector<Box> Boxes(const std::vector<::RECT>& areas) {
  std::vector<Box> boxes;
  for (const ::RECT& area : areas) boxes.push_back({area.left, area.top, area.right, area.bottom});
  return boxes;
}

// Covers are expected in the order the monitors are listed. Touching edges do not count as
// overlap: the area below starts at 480, where the primary's ends, and is covered, while the one
// from 320 to 960 shares 320 columns with the picture and is not. When the picture's monitor is
// not in the list, all the listed ones are covered.
TEST(AreasToCover, EveryMonitorButThePicturesOnce) {
  const ::RECT left{-1280, 0, 0, 1024};
  const ::RECT primary{0, 0, 640, 480};
  const ::RECT right{640, 0, 2560, 1080};
  const ::RECT below{0, 480, 640, 960};
  const struct {
    const char* name;
    std::vector<MonitorArea> monitors;
    std::intptr_t picture;
    std::vector<Box> covered;
  } cases[] = {
      {"one monitor", {{Monitor(1), primary}}, 1, {}},
      {"the picture's left of the other", {{Monitor(1), primary}, {Monitor(2), right}}, 1,
       {{640, 0, 2560, 1080}}},
      {"the picture's listed last",
       {{Monitor(2), left}, {Monitor(3), below}, {Monitor(1), primary}}, 1,
       {{-1280, 0, 0, 1024}, {0, 480, 640, 960}}},
      {"the picture on a secondary monitor",
       {{Monitor(1), primary}, {Monitor(2), right}, {Monitor(3), left}}, 2,
       {{0, 0, 640, 480}, {-1280, 0, 0, 1024}}},
      {"a mirror of the picture's monitor", {{Monitor(1), primary}, {Monitor(2), primary}}, 1, {}},
      {"a monitor partly over the picture's",
       {{Monitor(1), primary}, {Monitor(2), {320, 0, 960, 480}}, {Monitor(3), below}}, 1,
       {{0, 480, 640, 960}}},
      {"a monitor listed twice", {{Monitor(1), primary}, {Monitor(2), right}, {Monitor(3), right}},
       1, {{640, 0, 2560, 1080}}},
      {"an empty area", {{Monitor(1), primary}, {Monitor(2), {640, 0, 640, 480}}}, 1, {}},
      {"the picture's monitor not listed", {{Monitor(2), left}, {Monitor(3), right}}, 1,
       {{-1280, 0, 0, 1024}, {640, 0, 2560, 1080}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Boxes(AreasToCover(c.monitors, Monitor(c.picture))), c.covered);
  }
}

// A stand-in for the form's window that keeps the messages it gets.
struct Received {
  UINT message;
  WPARAM wparam;
  // The two halves of lparam, taken as signed: a point left of or above the form's client area has
  // negative coordinates.
  int x;
  int y;
};

// The vector to fill hangs on the window's user data. Until SetUp has put it there, as while the
// window is being created, messages take the default way and are not recorded.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* received = reinterpret_cast<std::vector<Received>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (received != nullptr && (message == WM_CHAR || message == WM_MOUSEMOVE ||
                              (message >= WM_LBUTTONUP && message <= WM_MBUTTONUP))) {
    received->push_back({message, wparam, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Goes through the enumeration's LPARAM by address: the owner in, the matching windows out.
struct OwnedSearch {
  HWND owner;
  std::vector<HWND> found;
};

// Compares the owner, not the parent, since a cover is a top-level window. TRUE keeps the
// enumeration going to the last window.
BOOL CALLBACK AddOwned(HWND window, LPARAM search) {
  auto* s = reinterpret_cast<OwnedSearch*>(search);
  if (GetWindow(window, GW_OWNER) == s->owner) s->found.push_back(window);
  return TRUE;
}

BOOL CALLBACK CountVisible(HWND window, LPARAM count) {
  if (IsWindowVisible(window)) ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// Kept to the calling thread, so windows that other programs open or close cannot disturb a
// before-and-after comparison.
int VisibleWindowsOfThisThread() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), &CountVisible, reinterpret_cast<LPARAM>(&count));
  return count;
}

// Gives each test a fresh topmost form on the first monitor. TearDown also runs after a skipped or
// failed SetUp, so the members start out as null and zero, and only what was really made is taken
// away.
class MonitorCoversOnTwoMonitors : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("VORTAMIS_TWO_MONITORS") == nullptr) GTEST_SKIP() << "one desktop monitor";
    // Once the variable is set, a desktop without exactly two monitors is a failure rather than a
    // skip.
    ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    WNDCLASSEXW form_class{};
    form_class.cbSize = sizeof form_class;
    form_class.lpfnWndProc = &RecordingProc;
    form_class.hInstance = GetModuleHandleW(nullptr);
    form_class.lpszClassName = L"VortamisCoverTestForm";
    form_class_ = RegisterClassExW(&form_class);
    ASSERT_NE(form_class_, 0);
    // Off the monitor's origin, so positions that only skip one of the two conversions differ.
    form_ = CreateWindowExW(WS_EX_TOPMOST, MAKEINTATOM(form_class_), L"form", WS_POPUP | WS_VISIBLE,
                            10, 20, 600, 400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(form_, nullptr);
    SetWindowLongPtrW(form_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&received_));
  }

  void TearDown() override {
    // The window goes first: a class cannot be unregistered while a window of it exists.
    if (form_ != nullptr) DestroyWindow(form_);
    if (form_class_ != 0) UnregisterClassW(MAKEINTATOM(form_class_), GetModuleHandleW(nullptr));
  }

  // The top-level windows the form owns.
  std::vector<HWND> Owned() const {
    OwnedSearch search{form_, {}};
    EnumWindows(&AddOwned, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  ATOM form_class_ = 0;
  // A test that destroys the form itself sets this to null, so that TearDown does not destroy it
  // again.
  HWND form_ = nullptr;
  // The form's window holds this vector's address, so it has to outlive the window; TearDown
  // destroys the window before the members go.
  std::vector<Received> received_;
};

TEST_F(MonitorCoversOnTwoMonitors, TheOtherMonitorGetsABlackTopmostBorderlessCover) {
  MonitorCovers covers;
  covers.Cover(form_);
  const std::vector<HWND> owned = Owned();
  ASSERT_EQ(owned.size(), 1u);
  const HWND cover = owned[0];
  ::RECT area{};
  GetWindowRect(cover, &area);
  // The second monitor is expected to the right of the first, both 640 x 480.
  EXPECT_EQ(Boxes({area}), (std::vector<Box>{{640, 0, 1280, 480}}));
  EXPECT_TRUE(IsWindowVisible(cover));
  const LONG_PTR style = GetWindowLongPtrW(cover, GWL_STYLE);
  // The frame styles are in the mask too, so that any of them being set fails the comparison.
  EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_BORDER), WS_POPUP);
  EXPECT_EQ(GetWindowLongPtrW(cover, GWL_EXSTYLE) & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW),
            WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(GetClassLongPtrW(cover, GCLP_HBRBACKGROUND)),
            GetStockObject(BLACK_BRUSH));

  // A second cover call replaces the covers rather than adding to them.
  covers.Cover(form_);
  EXPECT_EQ(Owned().size(), 1u);
  // The count alone would also hold if the old window were kept; its dead handle shows that a new
  // one took its place.
  EXPECT_FALSE(IsWindow(cover));
  covers.Uncover();
  EXPECT_TRUE(Owned().empty());

  // Without the form's window nothing is known to hold the picture: nothing is covered.
  const int before = VisibleWindowsOfThisThread();
  // A cover made here would have no owner for Owned() to find, so the thread's visible windows are
  // counted instead.
  covers.Cover(nullptr);
  EXPECT_EQ(VisibleWindowsOfThisThread(), before);
}

// A position goes from the cover to the screen by adding (640, 0), then to the form by subtracting
// (10, 20): (0, 0) becomes (630, -20). A character carries no position, so its lparam of 1 must
// arrive unchanged, read here as x 1 and y 0.
TEST_F(MonitorCoversOnTwoMonitors, InputOnACoverIsTheFormsInTheFormsCoordinates) {
  MonitorCovers covers;
  covers.Cover(form_);
  ASSERT_EQ(Owned().size(), 1u);
  const HWND cover = Owned()[0];

  // The cover's (330, 40) is the screen's (970, 40), the form's (960, 20).
  SendMessageW(cover, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(330, 40));
  // No message loop runs before the check, so the cover has to hand each message on within the
  // call.
  SendMessageW(cover, WM_RBUTTONUP, 0, MAKELPARAM(0, 0));
  // The cover's last pixel: 639 + 640 - 10 = 1269 and 479 - 20 = 459.
  SendMessageW(cover, WM_LBUTTONUP, 0, MAKELPARAM(639, 479));
  SendMessageW(cover, WM_MBUTTONUP, 0, MAKELPARAM(1, 2));
  SendMessageW(cover, WM_CHAR, 'a', 1);
  // Presses are not the form's: only releases are clicks.
  SendMessageW(cover, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  const struct {
    UINT message;
    WPARAM wparam;
    int x;
    int y;
  } expected[] = {
      {WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 960, 20},
      {WM_RBUTTONUP, 0, 630, -20},
      {WM_LBUTTONUP, 0, 1269, 459},
      {WM_MBUTTONUP, 0, 631, -18},
      {WM_CHAR, 'a', 1, 0},
  };
  // Asserted, not expected: the loop indexes both lists by the received count.
  ASSERT_EQ(received_.size(), std::size(expected));
  for (std::size_t i = 0; i < received_.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(received_[i].message, expected[i].message);
    EXPECT_EQ(received_[i].wparam, expected[i].wparam);
    EXPECT_EQ(received_[i].x, expected[i].x);
    EXPECT_EQ(received_[i].y, expected[i].y);
  }

  // No cursor over a cover, no activation by a click on it, and no closing it but the run's end.
  SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
  EXPECT_EQ(SendMessageW(cover, WM_SETCURSOR, reinterpret_cast<WPARAM>(cover),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            TRUE);
  // An arrow was set just before, so the null cursor is the cover's doing.
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_EQ(SendMessageW(cover, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(form_),
                         MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_NOACTIVATE);
  // Default handling of WM_CLOSE would destroy the window, so the cover has to answer it itself.
  SendMessageW(cover, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(cover));
}

// Only the message is sent; the monitors stay as they are. The new cover therefore has the same
// area as the old, and the handle is what tells them apart.
TEST_F(MonitorCoversOnTwoMonitors, AChangeOfTheMonitorsMakesTheCoversAnew) {
  MonitorCovers covers;
  covers.Cover(form_);
  ASSERT_EQ(Owned().size(), 1u);
  const HWND cover = Owned()[0];
  SendMessageW(cover, WM_DISPLAYCHANGE, 16, MAKELPARAM(1280, 480));
  EXPECT_TRUE(IsWindow(cover));  // not while the change is still being told
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  // The replacement takes place while the queue is being emptied, so a program without a running
  // message loop would keep the old cover.
  EXPECT_FALSE(IsWindow(cover));
  const std::vector<HWND> owned = Owned();
  ASSERT_EQ(owned.size(), 1u);
  ::RECT area{};
  GetWindowRect(owned[0], &area);
  EXPECT_EQ(Boxes({area}), (std::vector<Box>{{640, 0, 1280, 480}}));
  covers.Uncover();
  EXPECT_TRUE(Owned().empty());
}

// Windows destroys owned windows along with their owner, so the covers vanish without a call to
// Uncover, which must then cope with windows already gone.
TEST_F(MonitorCoversOnTwoMonitors, TheCoversGoWithTheFormsWindow) {
  MonitorCovers covers;
  covers.Cover(form_);
  ASSERT_EQ(Owned().size(), 1u);
  const HWND cover = Owned()[0];
  DestroyWindow(form_);
  form_ = nullptr;
  EXPECT_FALSE(IsWindow(cover));
  covers.Uncover();  // nothing left to take away
}

}  // namespace
}  // namespace vortamis
