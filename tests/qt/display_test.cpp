#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <unistd.h>

#include <array>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "backends/qt/display/qt_display.h"
#include "backends/qt/forms/form_widget.h"
#include "backends/qt/picture/pixel_image.h"
#include "backends/qt/runtime/qt_runtime.h"
#include "platform/error.h"

namespace vortamis {
namespace {

// The form is built from the runtime, so the runtime must stay declared first: members are
// destroyed in reverse order, and the form goes while its runtime still lives.
class QtDisplayTest : public ::testing::Test {
 protected:
  static WindowSpec SaverSpec() {
    WindowSpec layout;
    layout.border = false;
    layout.scale = FormScale::kPixels;
    return layout;
  }
  QtDisplayTest() { form.Load(); }

  // The mask drops the alpha byte, leaving 0xRRGGBB. Colours given to ColorToPixel have red in the
  // low byte instead, so 0x0000FF going in is read back here as 0xFF0000.
  QRgb Shown(int x, int y) { return runtime.Display().Picture().pixel(x, y) & 0xFFFFFF; }

  QtRuntime runtime{{}};
  Form form{runtime, SaverSpec()};
};

TEST_F(QtDisplayTest, OnlyOurWindowsMayHoldTheDisplay) {
  QtDisplay& display = runtime.Display();
  try {
    display.SetExclusiveWindow(form.hWnd() + 12345);
    FAIL() << "a foreign window took the display";
  } catch (const PlatformError& error) {
    EXPECT_EQ(error.Number(), dderr::kInvalidParams);
  }
  // The refused call above must not have left the foreign window as holder, or this mode change
  // would be accepted.
  EXPECT_THROW(display.SetMode(640, 480, 16), PlatformError);  // nothing holds it
  display.SetExclusiveWindow(form.hWnd());
  display.SetMode(640, 480, 16);
  EXPECT_EQ(display.Picture().size(), QSize(640, 480));
  display.RestoreMode();
  display.SetExclusiveWindow(0);
}

TEST_F(QtDisplayTest, PresentCopiesOnlyTheGivenRectangles) {
  QtDisplay& display = runtime.Display();
  display.SetExclusiveWindow(form.hWnd());
  display.SetMode(640, 480, 16);
  std::vector<std::uint16_t> pixels(640 * 480, ColorToPixel(0x0000FF, kRgb565));  // red
  // The fourth value is the row length in bytes: 640 pixels of 2 bytes make 1280.
  const PixelBuffer frame{reinterpret_cast<std::uint8_t*>(pixels.data()), 640, 480, 1280,
                          kRgb565};
  // Right and bottom are exclusive: columns 10 to 29 and rows 20 to 24 are copied, so (29, 24) is
  // the last red pixel and its neighbours at column 30 and row 25 stay black.
  const RECT first[] = {{10, 20, 30, 25}};
  display.Present(frame, first);
  EXPECT_EQ(Shown(10, 20), 0xFF0000u);
  EXPECT_EQ(Shown(29, 24), 0xFF0000u);
  EXPECT_EQ(Shown(30, 24), 0u);
  EXPECT_EQ(Shown(29, 25), 0u);

  // The whole frame turns white but only two corner pixels are presented, so a Present that copied
  // everything would turn (10, 20) white as well.
  std::fill(pixels.begin(), pixels.end(), ColorToPixel(0xFFFFFF, kRgb565));
  const RECT second[] = {{0, 0, 1, 1}, {639, 479, 640, 480}};
  display.Present(frame, second);
  EXPECT_EQ(Shown(0, 0), 0xFFFFFFu);
  EXPECT_EQ(Shown(639, 479), 0xFFFFFFu);
  EXPECT_EQ(Shown(10, 20), 0xFF0000u);  // not presented again: still the first frame
}

TEST_F(QtDisplayTest, TheVisibleSurfaceDrawsInThePicturesOwnPixels) {
  QtDisplay& display = runtime.Display();
  display.SetExclusiveWindow(form.hWnd());
  display.SetMode(640, 480, 16);
  EXPECT_EQ(display.ShownPixels(320, 240), nullptr);  // not the mode's size
  const std::shared_ptr<std::uint16_t[]> lent = display.ShownPixels(640, 480);
  ASSERT_NE(lent, nullptr);
  lent[20 * 640 + 10] = ColorToPixel(0x0000FF, kRgb565);
  const PixelBuffer frame{reinterpret_cast<std::uint8_t*>(lent.get()), 640, 480, 1280, kRgb565};
  const RECT drawn[] = {{10, 20, 11, 21}};
  display.Present(frame, drawn);
  EXPECT_EQ(Shown(10, 20), 0xFF0000u);
  // A new mode shows pixels of its own; the old ones live on for whoever still draws in them.
  display.SetMode(320, 240, 16);
  EXPECT_EQ(Shown(10, 20), 0u);
  // This write comes after the mode change; the shared pointer must still own the old pixels, or
  // it would land in freed memory.
  lent[20 * 640 + 10] = 0;
  display.RestoreMode();
  display.SetExclusiveWindow(0);
}

// What the window shows, whichever way it is painted: each window pixel is the picture
// pixel under its centre, with black bars beside the picture.
TEST_F(QtDisplayTest, TheWindowShowsThePictureScaledWithItsAspectKept) {
  QtDisplay& display = runtime.Display();
  display.SetExclusiveWindow(form.hWnd());
  display.SetMode(640, 480, 16);
  FormWidget* widget = runtime.Windows().Find(form.hWnd());
  ASSERT_NE(widget, nullptr);
  // The height limits the scale: 600 / 480 = 1.25, less than 1000 / 640, so the picture is 640 *
  // 1.25 = 800 wide.
  widget->resize(1000, 600);  // 800 x 600 of picture between bars of 100
  std::vector<std::uint16_t> pixels(640 * 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      pixels[static_cast<std::size_t>(y * 640 + x)] = ColorToPixel(x % 7 == 0 ? 0xFFFFFF : 0, kRgb565);
    }
  }
  const PixelBuffer frame{reinterpret_cast<std::uint8_t*>(pixels.data()), 640, 480, 1280,
                          kRgb565};
  const RECT whole[] = {{0, 0, 640, 480}};
  display.Present(frame, whole);
  const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(1000, 600));
  for (int x = 0; x < 1000; ++x) {
    const bool in_picture = x >= 100 && x < 900;
    // The pixel centre (x - 100 + 0.5) * 640 / 800, with both sides doubled to stay in integers.
    // Window columns 102 and 103 both give 2, and column 899 gives 1599 * 640 / 1600 = 639, the
    // last one.
    const int source_x = in_picture ? (2 * (x - 100) + 1) * 640 / 1600 : -1;
    const QRgb expected = in_picture && source_x % 7 == 0 ? 0xFFFFFF : 0;
    ASSERT_EQ(shown.pixel(x, 300) & 0xFFFFFF, expected) << "column " << x;
  }
}

TEST(Rgb32ConverterTest, EveryPixelOfBothFormatsComesOutAsItsColour) {
  for (const PixelFormat format : {kRgb565, kRgb555}) {
    const Rgb32Converter convert(format);
    // The counter is wider than a pixel because a 16-bit one would wrap from 0xFFFF to 0 and never
    // end the loop.
    for (std::uint32_t pixel = 0; pixel <= 0xFFFF; ++pixel) {
      const auto colour = static_cast<std::uint32_t>(
          PixelToColor(static_cast<std::uint16_t>(pixel), format));
      // qRgb also sets alpha to 0xFF, so the comparison covers the converter's top byte too.
      const QRgb expected = qRgb(static_cast<int>(colour & 0xFF),
                                 static_cast<int>((colour >> 8) & 0xFF),
                                 static_cast<int>(colour >> 16));
      ASSERT_EQ(convert(static_cast<std::uint16_t>(pixel)), expected)
          << "pixel " << pixel << " of format " << format.red_mask;
    }
  }
}

// A saver window that counts the keys it gets.
class KeyCountingForm : public Form {
 public:
  using Form::Form;
  int keys = 0;

 protected:
  void Form_KeyPress(std::int16_t& /*key_ascii*/) override { ++keys; }
};

TEST(QtDisplaySleep, InputArrivingWhileTheDisplaySleepsWakesItAtOnce) {
  using namespace std::chrono_literals;
  QtRuntime runtime{{}};
  WindowSpec layout;
  layout.border = false;
  layout.scale = FormScale::kPixels;
  KeyCountingForm form{runtime, layout};
  form.Load();
  form.Show();
  QtDisplay& display = runtime.Display();
  display.SetExclusiveWindow(form.hWnd());
  display.SetMode(640, 480, 16);
  // Handles what showing the form and setting the mode queued, so that less is left to cut the
  // first sleep short.
  runtime.DoEvents();
  FormWidget* widget = runtime.Windows().Find(form.hWnd());
  ASSERT_NE(widget, nullptr);

  // Posted from another thread, as the X connection's reader thread hands events over.
  std::thread input([widget] {
    std::this_thread::sleep_for(200ms);
    // Qt's event queue takes ownership of the event, and the key handler runs on the thread that
    // owns the widget, so the plain counter needs no lock.
    QCoreApplication::postEvent(widget,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q"));
  });
  display.WaitForRefresh();
  const auto start = std::chrono::steady_clock::now();
  // Other events may end a sleep early too; each sleep would last a minute without one.
  while (form.keys == 0 && std::chrono::steady_clock::now() - start < 30s) {
    display.SleepWhileStill(std::chrono::minutes(1));
  }
  // Measured before the join, so only the sleeping counts. The loop's limit cannot interrupt a
  // sleep under way: if the key wakes nothing, the sleep runs its full minute and the 30 s check
  // fails.
  const auto slept = std::chrono::steady_clock::now() - start;
  input.join();
  EXPECT_EQ(form.keys, 1);
  EXPECT_LT(slept, 30s);
  display.RestoreMode();
  display.SetExclusiveWindow(0);
}

// The display sleeps outside the event loop while nothing is due; whatever the loop would
// have woken for must still end the sleep, and run, at once.
TEST(QtDisplaySleep, TheLoopsTimersAndDescriptorsStillRunAtTheirTimeWhileTheDisplaySleeps) {
  using namespace std::chrono_literals;
  QtRuntime runtime{{}};
  KeyCountingForm form{runtime, [] {
                         WindowSpec layout;
                         layout.border = false;
                         layout.scale = FormScale::kPixels;
                         return layout;
                       }()};
  form.Load();
  form.Show();
  QtDisplay& display = runtime.Display();
  display.SetExclusiveWindow(form.hWnd());
  display.SetMode(640, 480, 16);
  runtime.DoEvents();

  std::array<int, 2> ends{};
  ASSERT_EQ(pipe(ends.data()), 0);
  QSocketNotifier readable(ends[0], QSocketNotifier::Read);
  bool ran = false;
  QObject::connect(&readable, &QSocketNotifier::activated, [&] {
    char byte = 0;
    EXPECT_EQ(read(ends[0], &byte, 1), 1);
    ran = true;
  });
  std::thread writer;
  struct Case {
    const char* name;
    std::function<void()> arm;
  };
  const Case cases[] = {
      {"a timer of the loop's", [&] { QTimer::singleShot(200ms, [&] { ran = true; }); }},
      {"a descriptor written from another thread",
       [&] {
         writer = std::thread([&] {
           std::this_thread::sleep_for(200ms);
           EXPECT_EQ(write(ends[1], "x", 1), 1);
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ran = false;
    c.arm();
    display.WaitForRefresh();
    const auto start = std::chrono::steady_clock::now();
    // Each sleep would last ten seconds without it.
    while (!ran && std::chrono::steady_clock::now() - start < 5s) {
      display.SleepWhileStill(10s);
    }
    const auto slept = std::chrono::steady_clock::now() - start;
    if (writer.joinable()) writer.join();
    EXPECT_TRUE(ran);
    EXPECT_LT(slept, 5s);
  }
  close(ends[0]);
  close(ends[1]);
  display.RestoreMode();
  display.SetExclusiveWindow(0);
}

}  // namespace
}  // namespace vortamis
