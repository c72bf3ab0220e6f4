/*
 * Starts the program with "/p" and a window handle on the null backend, then checks where the
 * picture box was placed, how large it became and how its window procedure answers messages. The
 * fixture holds one runtime and program for the message tests, while the table tests build a fresh
 * pair per case so that no parent or loaded form carries over.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/program.h"
#include "backends/null/null_runtime.h"
#include "platform/error.h"

namespace vortamis {
namespace {

constexpr WindowHandle kHost = 1234;

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override { runtime.os.client_rects[kHost] = RECT{0, 0, 152, 112}; }

  // The command line is set before the program is built and started. Start returns here without an
  // event loop, leaving the preview open for messages sent by the test.
  void Open(const std::string& command_line) {
    runtime.command_line = command_line;
    program = std::make_unique<Program>(runtime);
    program->Start();
  }
  Cont& Preview() { return *program->ContForm(); }
  WindowHandle PictureWindow() { return Preview().Picture1.hWnd(); }

  NullRuntime runtime;
  // Declared after runtime and therefore destroyed before it, since the program works on that
  // runtime.
  std::unique_ptr<Program> program;
};

TEST_F(PreviewTest, TheHostHandleFollowsTheSwitch) {
  const struct {
    const char* command_line;
    WindowHandle host;
  } cases[] = {{"/p 1234", 1234}, {"/P 1234", 1234}, {"/p:1234", 0}, {"/p\t\n 1234", 1234},
               {"/p", 0},         {"/p 1234.5", 1234}, {"/p 1233.5", 1234}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    NullRuntime fresh;
    fresh.command_line = c.command_line;
    Program preview_program(fresh);
    preview_program.Start();
    const WindowHandle picture = preview_program.ContForm()->Picture1.hWnd();
    EXPECT_EQ(fresh.os.parents[picture], c.host);
    EXPECT_EQ(fresh.LoadedForms(), 1) << "Cont, never shown, keeps the program alive";
    EXPECT_FALSE(fresh.Window(preview_program.ContForm()->hWnd())->shown);
  }
}

TEST_F(PreviewTest, AHandleOutOfRangeIsAnErrorBeforeAnythingIsPlaced) {
  runtime.command_line = "/p 99999999999";
  program = std::make_unique<Program>(runtime);
  EXPECT_THROW(program->Start(), PlatformError);
  // The conversion has to fail before any window gets a new parent, otherwise the box would be
  // left inside a host after a failed start.
  EXPECT_TRUE(runtime.os.parents.empty());
}

// Sizes are in twips at 15 per pixel: a client width of 152 becomes 2280. The picture inside keeps
// its 153 x 110 pixels whatever the box measures.
TEST_F(PreviewTest, TheBoxTakesTheHostsClientSize) {
  const struct {
    RECT client;
    std::int32_t width_twips, height_twips;
  } cases[] = {{{0, 0, 152, 112}, 152 * 15, 112 * 15},
               {{0, 0, 400, 300}, 400 * 15, 300 * 15},
               {{0, 0, 0, 0}, 0, 0}};
  for (const auto& c : cases) {
    NullRuntime fresh;
    fresh.os.client_rects[kHost] = c.client;
    fresh.command_line = "/p 1234";
    Program preview_program(fresh);
    preview_program.Start();
    const ControlSpec& box = fresh.Control(preview_program.ContForm()->Picture1.hWnd())->layout;
    EXPECT_EQ(box.left_twips, 0);
    EXPECT_EQ(box.top_twips, 0);
    EXPECT_EQ(box.width_twips, c.width_twips);
    EXPECT_EQ(box.height_twips, c.height_twips);
    EXPECT_EQ(box.picture->width, 153);
    EXPECT_EQ(box.picture->height, 110);
  }
  // A handle that names no window leaves the box at 0 x 0.
  Open("/p 777");
  EXPECT_EQ(runtime.Control(PictureWindow())->layout.width_twips, 0);
}

TEST_F(PreviewTest, CloseTakesTheBoxBackAndEndsTheProgramOtherMessagesPassOn) {
  Open("/p 1234");
  // Both handles are taken now, because closing unloads the form they come from.
  const WindowHandle picture = PictureWindow();
  const WindowHandle cont = Preview().hWnd();
  EXPECT_NE(program->Module().OldWndProc, 0);

  // An ordinary message reaches the previous procedure, whose result comes back unchanged.
  EXPECT_EQ(runtime.os.SendMessage(picture, 15, 1, 2), NullOs::OwnProcedureResult(15));
  EXPECT_EQ(runtime.os.own_procedure_messages, std::vector<std::uint32_t>{15});

  EXPECT_EQ(runtime.os.SendMessage(picture, WM_CLOSE), 0);
  // The box goes back to its own form, so it is no longer a child of the host when the program
  // ends.
  EXPECT_EQ(runtime.os.parents[picture], cont);
  EXPECT_EQ(runtime.os.own_procedure_messages.size(), 1u) << "WM_CLOSE is not passed on";
  EXPECT_EQ(runtime.LoadedForms(), 0);
}

TEST_F(PreviewTest, WithoutAPreviousProcedureNothingHappens) {
  Open("/p 1234");
  program->Module().OldWndProc = 0;
  // With no previous procedure even WM_CLOSE is ignored: the result is 0 and the form stays
  // loaded.
  EXPECT_EQ(Preview().PreviewWndProc(PictureWindow(), WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(runtime.LoadedForms(), 1);
}

}  // namespace
}  // namespace vortamis
