// The Qt backend on a real X server (Xvfb, started by qt_on_xvfb.sh): what reaches the
// screen, read back by a second X client, and the pointer as the server has it.
#include <QApplication>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "backends/qt/forms/form_widget.h"
#include "backends/qt/runtime/qt_runtime.h"
#include "platform/directx/directx7.h"

namespace vortamis {
namespace {

constexpr std::int32_t kWhite = 0xFFFFFF;

WindowSpec SaverLayout() {
  WindowSpec layout;
  layout.caption = "Real Display Test";
  layout.scale = FormScale::kPixels;
  layout.border = false;
  layout.in_taskbar = false;
  return layout;
}

class RecordingForm : public Form {
 public:
  using Form::Form;
  std::vector<QPointF> moves;

 protected:
  void Form_MouseMove(std::int16_t, std::int16_t, float x, float y) override {
    moves.emplace_back(x, y);
  }
};

// A second client of the same X server, as a screenshot tool or the user's pointer is.
class OtherClient {
 public:
  OtherClient() : display_(XOpenDisplay(nullptr)) {}
  ~OtherClient() {
    if (display_) XCloseDisplay(display_);
  }
  bool Connected() const { return display_ != nullptr; }

  // Pixels of the screen's area brighter than mid-grey.
  int BrightPixels(int x, int y, int width, int height) {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y,
                              static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image) return -1;
    int bright = 0;
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        if ((XGetPixel(image, column, row) & 0xFF) > 0x80) ++bright;
      }
    }
    XDestroyImage(image);
    return bright;
  }

  void MovePointer(int x, int y) {
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
    XSync(display_, False);
  }

 private:
  Display* display_;
};

// The display held and set to the saver's mode, as the full-screen run sets it up.
struct HeldDisplay {
  HeldDisplay(QtRuntime& runtime, Form& form)
      : dx(runtime.CreateDirectX()), dd(dx.DirectDrawCreate("")) {
    dd.SetCooperativeLevel(form.hWnd(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX);
    dd.SetDisplayMode(640, 480, 16, 0, 0);
    DDSURFACEDESC2 description;
    description.lFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    description.ddsCaps.lCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    description.lBackBufferCount = 1;
    primary = dd.CreateSurface(description);
  }
  DirectX7 dx;
  DirectDraw7 dd;
  DirectDrawSurface7 primary;
};

class RealDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(other.Connected()) << "no X server"; }

  // Shown and moved over the whole screen, as the full-screen run does.
  void ShowFullScreen(Form& form) {
    const ScreenMetrics screen = runtime.Screen();
    form.Show();
    form.Move(0, 0, screen.width_twips, screen.height_twips);
  }

  QtRuntime runtime{{"/s"}};
  OtherClient other;
};

// The loading texts are drawn on the visible surface while the set-up blocks: each is on the
// screen when the call that draws it returns, with no event processed since the show.
TEST_F(RealDisplayTest, TextOnTheVisibleSurfaceIsOnTheScreenWhenTheCallReturns) {
  RecordingForm form(runtime, SaverLayout());
  form.Load();
  ShowFullScreen(form);
  HeldDisplay held(runtime, form);
  DirectDrawSurface7& primary = held.primary;

  // The 1920 x 1080 screen shows the picture 2.25 times enlarged from x = 240 on: the first
  // text row is the screen's top 45 rows, the second the next 45.
  primary.SetForeColor(0);
  primary.SetFillColor(0);
  primary.DrawBox(0, 0, 640, 480);
  primary.SetForeColor(kWhite);
  primary.DrawText(0, 0, "Loading Screen Saver...", false);
  EXPECT_GT(other.BrightPixels(240, 0, 600, 45), 100) << "the first text is not on the screen";
  EXPECT_EQ(other.BrightPixels(240, 45, 600, 45), 0);
  primary.DrawText(0, 20, "DirectDraw Initialized...", false);
  EXPECT_GT(other.BrightPixels(240, 45, 600, 45), 100) << "the second text is not on the screen";
}

// The picture follows its window: after the window shrinks, a flip shows the picture
// scaled into the new size, between the new bars.
TEST_F(RealDisplayTest, AFlipAfterTheWindowChangedSizeShowsThePictureInTheNewPlace) {
  RecordingForm form(runtime, SaverLayout());
  form.Load();
  ShowFullScreen(form);
  HeldDisplay held(runtime, form);
  DirectDrawSurface7& primary = held.primary;
  DDSCAPS2 back_caps;
  back_caps.lCaps = DDSCAPS_BACKBUFFER;
  DirectDrawSurface7 back = primary.GetAttachedSurface(back_caps);
  const auto flip_with_box_at = [&](std::int32_t x) {
    back.SetForeColor(0);
    back.SetFillColor(0);
    back.DrawBox(0, 0, 640, 480);
    back.SetForeColor(kWhite);
    back.SetFillColor(kWhite);
    back.DrawBox(x, 0, x + 64, 48);
    primary.Flip(nullptr, DDFLIP_WAIT);
  };
  // A flip does not wait for the server: what the other client reads may lag a moment.
  const auto bright_soon = [&](int x, int y, int width, int height) {
    int bright = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
      bright = other.BrightPixels(x, y, width, height);
      if (bright >= width * height - 2 * (width + height)) break;
      runtime.DoEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return bright;
  };
  // 1920 x 1080: the picture 2.25 times enlarged from x = 240 on.
  flip_with_box_at(0);
  EXPECT_GE(bright_soon(240, 0, 144, 108), 144 * 108 - 2 * (144 + 108));

  FormWidget* widget = runtime.Windows().Find(form.hWnd());
  ASSERT_NE(widget, nullptr);
  widget->resize(1000, 600);  // 800 x 600 of picture from x = 100 on, 1.25 times enlarged
  for (int pass = 0; pass < 50 && widget->size() != QSize(1000, 600); ++pass) runtime.DoEvents();
  runtime.DoEvents();
  flip_with_box_at(64);
  EXPECT_GE(bright_soon(180, 0, 80, 60), 80 * 60 - 2 * (80 + 60)) << "not where the box now is";
  EXPECT_EQ(other.BrightPixels(100, 0, 80, 60), 0) << "the box's old place";
}

// Windows raises a mouse move when a window appears under the pointer; so does the Qt
// backend, so the position where the pointer rests is the run's first.
TEST_F(RealDisplayTest, ThePointersRestingPlaceIsTheFirstMoveOnceTheWindowShows) {
  other.MovePointer(100, 100);
  RecordingForm form(runtime, SaverLayout());
  form.Load();
  ShowFullScreen(form);
  EXPECT_TRUE(form.moves.empty()) << "a handler ran inside the show";
  for (int pass = 0; pass < 5 && form.moves.empty(); ++pass) runtime.DoEvents();
  ASSERT_FALSE(form.moves.empty());
  EXPECT_EQ(form.moves.front(), QPointF(100, 100));
}

}  // namespace
}  // namespace vortamis

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
