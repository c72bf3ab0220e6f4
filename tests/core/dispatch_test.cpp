/*
 * Checks how Form1 chooses a mode from the command line. Dispatch loads a fresh Form1 on a
 * NullRuntime and works out the mode from the traces it leaves: a call on RecordingForms, a
 * password change or a display mode change. It also checks the exit shared by these paths, which
 * unloads the form and leaves the cursor count at six. Tests that need other evidence build the
 * same objects by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/form1.h"
#include "backends/null/null_runtime.h"
#include "platform/error.h"

namespace vortamis {
namespace {

enum class Mode { kConfig, kPreview, kPassword, kRun, kNothing };

// Text for a mode, so that a failed EXPECT_STREQ prints names instead of numbers.
const char* Name(Mode mode) {
  switch (mode) {
    case Mode::kConfig: return "config";
    case Mode::kPreview: return "preview";
    case Mode::kPassword: return "password";
    case Mode::kRun: return "run";
    case Mode::kNothing: return "nothing";
  }
  return "?";
}

// Takes the place of the real dialogs: a request to open one is noted, and nothing is shown.
class RecordingForms : public ModeForms {
 public:
  void ShowConfig() override { modes.push_back(Mode::kConfig); }
  void LoadCont() override { modes.push_back(Mode::kPreview); }
  std::vector<Mode> modes;
};

struct Outcome {
  Mode mode = Mode::kNothing;
  std::string caption_during_run;
  WindowHandle password_owner = 0;
};

Outcome Dispatch(const std::string& command_line, bool other_saver_running = false) {
  NullRuntime runtime;
  runtime.command_line = command_line;
  if (other_saver_running) runtime.os.AddForeignWindow(0x77, "Screen Saver Main Form");
  Module1 module(runtime.os);
  RecordingForms forms;
  Form1 form(runtime, module, forms);
  Outcome outcome;
  // Fires while the run pumps events. The caption has to be read here, as the form is unloaded
  // once Load returns, and clearing Running is what ends the run.
  runtime.on_do_events = [&] {
    outcome.caption_during_run = form.Caption();
    form.Running = kFalse;
  };
  form.Load();

  EXPECT_FALSE(form.IsLoaded()) << command_line << ": the common exit unloads Form1";
  EXPECT_EQ(runtime.os.cursor_count, 6) << command_line;
  // Later checks win, and kNothing remains when no trace was left.
  if (!forms.modes.empty()) outcome.mode = forms.modes.front();
  if (!runtime.os.password_changes.empty()) {
    outcome.mode = Mode::kPassword;
    EXPECT_EQ(runtime.os.password_changes.front().first, "SCRSAVE");
    outcome.password_owner = runtime.os.password_changes.front().second;
  }
  if (runtime.display.mode_changes > 0) outcome.mode = Mode::kRun;
  return outcome;
}

TEST(Dispatch, EverySwitchOpensItsMode) {
  // The letter's case and a number after it make no difference, but the slash must come first: "
  // /s" and "s" fall through to the plain run, as does an unknown letter.
  const struct {
    const char* command_line;
    Mode mode;
  } cases[] = {
      {"", Mode::kConfig},          {"/c", Mode::kConfig},      {"/C", Mode::kConfig},
      {"/c:1234", Mode::kConfig},   {"/C 1234", Mode::kConfig}, {"/s", Mode::kRun},
      {"/S", Mode::kRun},           {"/p 1234", Mode::kPreview}, {"/P:99", Mode::kPreview},
      {"/a", Mode::kPassword},      {"/A 1234", Mode::kPassword}, {"/x", Mode::kRun},
      {"s", Mode::kRun},            {"-s", Mode::kRun},         {"S /s", Mode::kRun},
      {"/", Mode::kRun},            {" /s", Mode::kRun},        {"/sx", Mode::kRun},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(Name(Dispatch(c.command_line).mode), Name(c.mode)) << '"' << c.command_line << '"';
  }
}

TEST(Dispatch, OnlySlashSTakesTheRunningCaptionAndKeepsToOneInstance) {
  EXPECT_EQ(Dispatch("/s").caption_during_run, "Screen Saver Main Form");
  EXPECT_EQ(Dispatch("/x").caption_during_run, "ScreenSaver Main Form");
  EXPECT_EQ(Dispatch("s").caption_during_run, "ScreenSaver Main Form");

  // A second start while a run is active ends at once and touches nothing.
  EXPECT_STREQ(Name(Dispatch("/s", true).mode), Name(Mode::kNothing));
  EXPECT_STREQ(Name(Dispatch("/S 55", true).mode), Name(Mode::kNothing));
  // Other switches skip the check.
  EXPECT_STREQ(Name(Dispatch("/x", true).mode), Name(Mode::kRun));
  EXPECT_STREQ(Name(Dispatch("s", true).mode), Name(Mode::kRun));
}

TEST(Dispatch, SecondSlashSStartShowsNoCursorChangeButTheCommonExit) {
  NullRuntime runtime;
  runtime.command_line = "/s";
  // The lower-case caption still counts as a running saver, so the search must ignore case.
  runtime.os.AddForeignWindow(0x77, "screen saver main form");
  Module1 module(runtime.os);
  RecordingForms forms;
  Form1 form(runtime, module, forms);
  form.Load();
  EXPECT_EQ(runtime.os.show_cursor_calls, 6);
  EXPECT_TRUE(runtime.os.window_pos_calls.empty());
  EXPECT_EQ(runtime.os.reg_opens, 0);
  EXPECT_EQ(runtime.display.mode_changes, 0);
  EXPECT_EQ(runtime.LoadedForms(), 0);
}

TEST(Dispatch, PasswordChangeReadsTheOwnerHandleAfterTheSwitch) {
  // The number is rounded half to even, 12.5 to 12 and 13.5 to 14; blanks before it are skipped,
  // and a colon makes it 0.
  const struct {
    const char* command_line;
    WindowHandle owner;
  } cases[] = {{"/a", 0}, {"/A", 0}, {"/a 1234", 1234}, {"/A:1234", 0},
               {"/a\t 77", 77}, {"/a 12.5", 12}, {"/a 13.5", 14}, {"/a 2147483647", 2147483647}};
  for (const auto& c : cases) {
    EXPECT_EQ(Dispatch(c.command_line).password_owner, c.owner) << c.command_line;
  }
}

TEST(Dispatch, PasswordChangeWithAnOutOfRangeHandleRaisesOverflow) {
  NullRuntime runtime;
  // Larger than 2147483647, the top of the 32-bit range, so the conversion fails before a password
  // change is requested.
  runtime.command_line = "/a 99999999999";
  Module1 module(runtime.os);
  RecordingForms forms;
  Form1 form(runtime, module, forms);
  try {
    form.Load();
    FAIL() << "no error";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.Number(), error_number::kOverflow);
  }
  EXPECT_TRUE(runtime.os.password_changes.empty());
}

TEST(Dispatch, ConfigurationLeavesTheCursorCountAtSix) {
  NullRuntime runtime;
  Module1 module(runtime.os);
  RecordingForms forms;
  Form1 form(runtime, module, forms);
  form.Load();
  EXPECT_EQ(runtime.os.cursor_count, 6);
  EXPECT_EQ(forms.modes, std::vector<Mode>{Mode::kConfig});
}

}  // namespace
}  // namespace vortamis
