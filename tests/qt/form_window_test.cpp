#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/qt/forms/form_widget.h"
#include "backends/qt/runtime/qt_runtime.h"
#include "platform/error.h"

namespace vortamis {
namespace {

// A form that records what its window reports.
class RecordingForm : public Form {
 public:
  RecordingForm(FormsRuntime& runtime, WindowSpec layout) : Form(runtime, std::move(layout)) {}

  std::vector<std::int16_t> keys;
  std::vector<QPointF> moves;
  int clicks = 0;
  int close_requests = 0;
  bool unload_on_click = false;
  // Refuses only a close that comes from the window. Unload() called by the program still goes
  // through with this left true, as the self-unloading test relies on.
  bool refuse_unload = true;

 protected:
  void Form_Click() override {
    ++clicks;
    if (unload_on_click) Unload();
  }
  void Form_KeyPress(std::int16_t& key_ascii) override { keys.push_back(key_ascii); }
  void Form_MouseMove(std::int16_t, std::int16_t, float x, float y) override {
    moves.emplace_back(x, y);
  }
  void Form_QueryUnload(std::int16_t& cancel, std::int16_t unload_mode) override {
    if (unload_mode == vbFormControlMenu) {
      ++close_requests;
      if (refuse_unload) cancel = -1;
    }
  }
};

WindowSpec Layout(FormScale scale) {
  WindowSpec layout;
  layout.caption = "Test Form";
  layout.scale = scale;
  layout.border = false;
  layout.in_taskbar = false;
  return layout;
}

class FormWindowTest : public ::testing::Test {
 protected:
  // The runtime forgets a handle once its form is unloaded, so tests that look at the widget
  // afterwards keep a QPointer instead of asking again.
  FormWidget* WidgetOf(const Form& form) { return runtime.Windows().Find(form.hWnd()); }

  // sendEvent delivers at once, so the handler has run when this returns, and the event can live
  // on the stack.
  static void MoveMouse(QWidget* widget, QPointF position) {
    QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
  }
  // No press is sent first: the release alone counts as the click.
  static void Release(QWidget* widget) {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
  }

  // Outlives the forms, which are locals of the test body and are destroyed before the fixture.
  QtRuntime runtime{{}};
};

TEST_F(FormWindowTest, OnlyKeystrokesWithACharacterArePressed) {
  RecordingForm form(runtime, Layout(FormScale::kPixels));
  form.Load();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
  };
  // Shift, Control, Alt, Left and F1 carry no character and must leave no record. The other seven
  // are recorded by their text and not by their key: Key_A gives 97, 65 or 1, depending on the
  // modifier.
  const Case cases[] = {
      {Qt::Key_A, Qt::NoModifier, "a"},        {Qt::Key_Shift, Qt::ShiftModifier, ""},
      {Qt::Key_A, Qt::ShiftModifier, "A"},     {Qt::Key_Control, Qt::ControlModifier, ""},
      {Qt::Key_Alt, Qt::AltModifier, ""},      {Qt::Key_Left, Qt::NoModifier, ""},
      {Qt::Key_F1, Qt::NoModifier, ""},        {Qt::Key_Escape, Qt::NoModifier, "\x1b"},
      {Qt::Key_Tab, Qt::NoModifier, "\t"},     {Qt::Key_Return, Qt::NoModifier, "\r"},
      {Qt::Key_Space, Qt::NoModifier, " "},    {Qt::Key_A, Qt::ControlModifier, "\x01"},
  };
  for (const Case& c : cases) {
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text);
    QCoreApplication::sendEvent(WidgetOf(form), &press);
  }
  EXPECT_EQ(form.keys, (std::vector<std::int16_t>{'a', 'A', 27, '\t', '\r', ' ', 1}));
}

TEST_F(FormWindowTest, MousePositionsComeInTheFormsScale) {
  RecordingForm saver(runtime, Layout(FormScale::kPixels));
  RecordingForm dialog(runtime, Layout(FormScale::kTwips));
  saver.Load();
  dialog.Load();
  // Move takes twips whatever the form's scale is. At 15 twips a pixel this makes the window 1920
  // by 1080 pixels.
  saver.Move(0, 0, 1920 * 15, 1080 * 15);
  QImage picture(640, 480, QImage::Format_RGB32);
  FormWidget* saver_widget = WidgetOf(saver);

  MoveMouse(saver_widget, {1140.7, 700});  // no picture shown: window pixels
  // The 640x480 picture is fitted into the window at 1080 / 480 = 2.25 and centred, leaving bars
  // of 240 pixels at the left and right. Window position (1140, 700) becomes (900 / 2.25, 700 /
  // 2.25) = (400, 311) in picture pixels. A position in a bar is held to the nearest edge: x 100
  // gives 0 and x 1900 gives 639.
  saver_widget->ShowPicture(&picture);
  for (QPointF position : {QPointF(1140.7, 700), QPointF(240, 0), QPointF(1679, 1079),
                           QPointF(100, 1079), QPointF(1900, 0)}) {
    MoveMouse(saver_widget, position);
  }
  // The fraction is dropped before the scale is applied: 10.6 becomes pixel 10 and then 150 twips,
  // not 159.
  MoveMouse(WidgetOf(dialog), {10.6, 20});
  EXPECT_EQ(saver.moves, (std::vector<QPointF>{{1140, 700}, {400, 311}, {0, 0}, {639, 479},
                                               {0, 479}, {639, 0}}));
  EXPECT_EQ(dialog.moves, (std::vector<QPointF>{{150, 300}}));
}

TEST_F(FormWindowTest, ClickAndCloseRequestsGoToTheForm) {
  RecordingForm form(runtime, Layout(FormScale::kPixels));
  form.Load();
  QPointer<FormWidget> widget = WidgetOf(form);
  Release(widget);
  widget->close();  // what the window manager's close does
  EXPECT_EQ(form.clicks, 1);
  EXPECT_EQ(form.close_requests, 1);
  EXPECT_TRUE(form.IsLoaded());  // the form refused; Qt's close did not win

  form.refuse_unload = false;
  widget->close();
  EXPECT_FALSE(form.IsLoaded());
}

TEST_F(FormWindowTest, AFormMayUnloadItselfInItsOwnEvent) {
  RecordingForm form(runtime, Layout(FormScale::kPixels));
  form.unload_on_click = true;
  form.Load();
  QPointer<FormWidget> widget = WidgetOf(form);
  // Taken before the click, so that the lookup below asks for the handle the window had.
  const WindowHandle handle = form.hWnd();
  Release(widget);
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_EQ(runtime.Windows().Find(handle), nullptr);
  ASSERT_FALSE(widget.isNull());  // still inside its event when the form let it go
  EXPECT_FALSE(widget->isVisible());
  // No event loop runs here, so the deferred deletion has to be carried out by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(widget.isNull());
}

// The loop lives while any form is loaded, shown or not, and ends with the last one.
TEST_F(FormWindowTest, TheLastUnloadedFormEndsTheLoop) {
  RecordingForm hidden(runtime, Layout(FormScale::kPixels));
  RecordingForm shown(runtime, Layout(FormScale::kTwips));
  hidden.Load();
  shown.Show();
  std::vector<std::string> steps;
  bool stuck = false;
  QTimer::singleShot(0, [&] {
    shown.Unload();
    steps.push_back("shown unloaded, " + std::to_string(runtime.LoadedForms()) + " left");
    // Queued from inside the first callback, so it runs only if the loop goes on after the shown
    // form is gone. A loop that ended with the last visible window would leave this step out.
    QTimer::singleShot(0, [&] {
      steps.push_back("loop still running");
      hidden.Unload();
    });
  });
  // Turns a loop that never ends into a failed expectation after ten seconds instead of a hanging
  // test.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    stuck = true;
    QCoreApplication::exit(0);
  });
  watchdog.start(10000);

  runtime.Exec();
  EXPECT_FALSE(stuck);
  EXPECT_EQ(steps, (std::vector<std::string>{"shown unloaded, 1 left", "loop still running"}));
  EXPECT_EQ(runtime.LoadedForms(), 0);
}

// An error raised in a handler while Qt dispatches is raised again to the program.
TEST_F(FormWindowTest, AnErrorInAHandlerReachesTheCallerOfDoEvents) {
  class FailingForm : public Form {
   public:
    using Form::Form;

   protected:
    void Form_Click() override { throw PlatformError(91, "failed in a click"); }
  } form(runtime, Layout(FormScale::kPixels));
  form.Load();
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  // postEvent takes ownership and deletes the event, so it gets a heap copy. The click is
  // delivered inside DoEvents(), which is where the exception must come out.
  QCoreApplication::postEvent(WidgetOf(form), release.clone());
  EXPECT_THROW(runtime.DoEvents(), PlatformError);
  // The error is raised once and not kept for the next call.
  EXPECT_NO_THROW(runtime.DoEvents());
}

}  // namespace
}  // namespace vortamis
