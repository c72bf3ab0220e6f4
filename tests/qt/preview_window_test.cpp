// The picture box of the Qt backend on the offscreen platform: window procedures with
// subclassing, its size, and what it paints. The preview form on it runs end to end.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "backends/qt/forms/qt_picture_box.h"
#include "backends/qt/runtime/qt_os.h"
#include "backends/qt/runtime/qt_runtime.h"
#include "resources/still_picture.h"

namespace vortamis {
namespace {

constexpr std::uint32_t kAnswered = 0x401;  // a message the inner procedure answers itself
constexpr std::int32_t kAnswer = 42;

ControlSpec BoxSpec(const RgbPicture& picture) {
  ControlSpec layout;
  layout.kind = ControlKind::kPictureBox;
  layout.width_twips = 153 * 15;
  layout.height_twips = 110 * 15;
  layout.black_background = true;
  layout.picture = &picture;
  return layout;
}

class BoxForm : public Form {
 public:
  BoxForm(FormsRuntime& runtime, const RgbPicture& picture)
      : Form(runtime, WindowSpec{}), Box(BoxSpec(picture)) {
    AddControl(Box);
  }
  Control Box;
};

class PreviewWindowTest : public ::testing::Test {
 protected:
  QtRuntime runtime{{}};
  QtOs& os = static_cast<QtOs&>(runtime.Os());
  RgbPicture picture = RenderStillPicture();
};

TEST_F(PreviewWindowTest, SubclassingHandsOnToThePreviousProcedureWithItsResult) {
  BoxForm form(runtime, picture);
  form.Load();
  const WindowHandle box = form.Box.hWnd();
  std::vector<std::string> calls;

  // Inner: answers one message itself and leaves the rest to the box's own procedure.
  std::int32_t own = 0;
  const std::int32_t inner = os.RegisterWindowProcedure(
      [&](WindowHandle window, std::uint32_t message, std::int32_t w, std::int32_t l) {
        calls.push_back("inner");
        if (message == kAnswered) return kAnswer;
        return os.CallWindowProcA(own, window, message, w, l);
      });
  own = os.SetWindowLongA(box, GWL_WNDPROC, inner);
  EXPECT_NE(own, 0);
  EXPECT_NE(own, inner);

  // Outer: handles WM_CLOSE, passes every other message on.
  std::int32_t previous = 0;
  const std::int32_t outer = os.RegisterWindowProcedure(
      [&](WindowHandle window, std::uint32_t message, std::int32_t w, std::int32_t l) {
        calls.push_back("outer");
        if (message == WM_CLOSE) return 0;
        return os.CallWindowProcA(previous, window, message, w, l);
      });
  previous = os.SetWindowLongA(box, GWL_WNDPROC, outer);
  EXPECT_EQ(previous, inner);

  struct Case {
    std::uint32_t message;
    std::int32_t result;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {WM_CLOSE, 0, {"outer"}},
      {kAnswered, kAnswer, {"outer", "inner"}},
      {WM_PAINT, 0, {"outer", "inner"}},
  };
  for (const Case& c : cases) {
    calls.clear();
    EXPECT_EQ(os.Procedures().Send(box, c.message, 0, 0), c.result) << c.message;
    EXPECT_EQ(calls, c.calls) << c.message;
  }
  EXPECT_TRUE(form.IsLoaded());  // WM_CLOSE was handled, not passed on
}

TEST_F(PreviewWindowTest, WindowFunctionsRefuseWhatIsNotThere) {
  BoxForm form(runtime, picture);
  form.Load();
  const WindowHandle box = form.Box.hWnd();
  const std::int32_t procedure =
      os.RegisterWindowProcedure([](WindowHandle, std::uint32_t, std::int32_t, std::int32_t) {
        return 1;
      });
  EXPECT_EQ(os.SetWindowLongA(box, GWL_WNDPROC, procedure + 1000), 0);  // no such procedure
  EXPECT_EQ(os.SetWindowLongA(box, -21, procedure), 0);                // not the procedure slot
  EXPECT_EQ(os.SetWindowLongA(form.hWnd(), GWL_WNDPROC, procedure), 0);  // a form, not a box
  EXPECT_EQ(os.CallWindowProcA(procedure + 1000, box, WM_PAINT, 0, 0), 0);
  EXPECT_EQ(os.SetParent(form.hWnd(), box), 0u);  // only a box moves
  // The box still answers with its own procedure.
  EXPECT_EQ(os.Procedures().Send(box, kAnswered, 0, 0), 0);
}

TEST_F(PreviewWindowTest, TheBoxReportsItsSizeInPixels) {
  BoxForm form(runtime, picture);
  form.Load();
  const struct {
    std::int32_t width_px, height_px;
  } sizes[] = {{152, 112}, {300, 200}, {1, 1}};
  for (const auto& size : sizes) {
    form.Box.Move(0, 0, size.width_px * 15, size.height_px * 15);
    RECT rect{};
    ASSERT_TRUE(os.GetClientRect(form.Box.hWnd(), rect));
    EXPECT_EQ(rect.Right - rect.Left, size.width_px);
    EXPECT_EQ(rect.Bottom - rect.Top, size.height_px);
  }
}

TEST_F(PreviewWindowTest, PaintsThePictureTopLeftUnscaledOnBlack) {
  const QImage image(picture.rgb.data(), picture.width, picture.height, picture.width * 3,
                     QImage::Format_RGB888);
  const QSize sizes[] = {{152, 112}, {300, 200}, {100, 50}};
  for (const QSize& size : sizes) {
    QImage box(size, QImage::Format_RGB32);
    box.fill(Qt::white);
    {
      QPainter painter(&box);
      PaintPictureBox(painter, image, size);
    }
    long wrong = 0;
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        const bool on_picture = x < picture.width && y < picture.height;
        const QRgb wanted = on_picture ? image.pixel(x, y) : qRgb(0, 0, 0);
        if (box.pixel(x, y) != wanted) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << size.width() << "x" << size.height();
  }
}

}  // namespace
}  // namespace vortamis
