#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <new>

#include "app/program.h"
#include "backends/null/null_runtime.h"
#include "config/settings_store.h"
#include "platform/error.h"

namespace vortamis {
namespace {

using SettingKey = NullSettings::Key;

const SettingKey kPlay{kApplicationName, kSettingsSection, kPlayKey};
const SettingKey kMusicFile{kApplicationName, kSettingsSection, kMusicFileKey};

// The program started with the configuration switch.
class ConfigTest : public ::testing::Test {
 protected:
  // The fatal assertion leaves only this function, not the test that called it.
  void Open(const std::string& command_line = "/c") {
    runtime.command_line = command_line;
    program = std::make_unique<Program>(runtime);
    program->Start();
    ASSERT_NE(program->ConfigForm(), nullptr);
  }
  Config& Dialog() { return *program->ConfigForm(); }
  NullControl& Native(Control& control) { return *runtime.Control(control.hWnd()); }
  int Writes(const SettingKey& key) {
    return static_cast<int>(std::count(written.begin(), written.end(), key));
  }

  // Declared before program, so it is destroyed later and outlives the Program built on it.
  NullRuntime runtime;
  std::unique_ptr<Program> program;
  std::vector<SettingKey> written;
};

TEST_F(ConfigTest, LoadingTicksTheBoxFromPlayAndShowsTheMusicFile) {
  // Only the exact text "False" leaves the box clear: a leading blank, another case, empty text or
  // no value at all count as ticked. Loading writes once in every case, even when the stored text
  // stays the same.
  const struct {
    const char* play;  // nullptr: absent
    int ticked;
    const char* play_afterwards;
    int writes;
  } cases[] = {
      {nullptr, 1, "True", 1}, {"True", 1, "True", 1}, {"false", 1, "True", 1},
      {"False", 0, "False", 0}, {" False", 1, "True", 1}, {"", 1, "True", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.play ? c.play : "(absent)");
    // A new runtime for each case starts with an empty store and no writes counted.
    NullRuntime fresh;
    if (c.play) fresh.settings.values[kPlay] = c.play;
    fresh.command_line = "";
    Program config_program(fresh);
    config_program.Start();
    Config& dialog = *config_program.ConfigForm();
    EXPECT_EQ(fresh.Control(dialog.Check1.hWnd())->value, c.ticked);
    EXPECT_EQ(fresh.settings.values[kPlay], c.play_afterwards);
    EXPECT_EQ(fresh.settings.writes, c.writes);
    EXPECT_EQ(dialog.Text1.Text(), "Press button to choose");
    EXPECT_EQ(fresh.LoadedForms(), 1) << "the dialog outlives Form1";
  }
}

TEST_F(ConfigTest, TheBoxWritesAtEveryChange) {
  Open();
  // Loading has already written once; from here only the clicks count.
  runtime.settings.writes = 0;
  Native(Dialog().Check1).UserClick();
  // With no stored value the box starts ticked, so the first click clears it.
  EXPECT_EQ(runtime.settings.values[kPlay], "False");
  Native(Dialog().Check1).UserClick();
  EXPECT_EQ(runtime.settings.values[kPlay], "True");
  EXPECT_EQ(runtime.settings.writes, 2);
}

TEST_F(ConfigTest, TheMusicFileIsShownWithItsEndInView) {
  const std::string path = "/home/someone/a rather long folder name/music/tunes/Rider.mid";
  runtime.settings.values[kMusicFile] = path;
  Open();
  EXPECT_EQ(Native(Dialog().Text1).text, path);
  // A caret behind the last character brings the file name into view.
  EXPECT_EQ(Native(Dialog().Text1).sel_start, static_cast<int>(path.size()));
  EXPECT_TRUE(Native(Dialog().Text1).layout.read_only);
}

TEST_F(ConfigTest, AMusicFileLongerThanAnyPathIsShownCutToThePathLimit) {
  runtime.settings.values[kMusicFile] = "/" + std::string(4'000'000, 'a');
  Open();
  // The box is cut to the platform's limit, while the store keeps all 4,000,001 bytes: the slash
  // and four million letters.
  EXPECT_EQ(Native(Dialog().Text1).text.size(), runtime.MaxPathBytes());
  EXPECT_EQ(runtime.settings.values[kMusicFile].size(), 4'000'001u) << "the store keeps it";
}

TEST_F(ConfigTest, TheChooserConfirmsCancelsAndRemembersWithinTheProcess) {
  Open();
  int opened = 0;
  // Openings one and three choose the same file; the second returns 0, which is how the platform
  // reports a cancel.
  runtime.os.file_chooser = [&](OPENFILENAMEA& ofn) {
    ++opened;
    if (opened == 2) return 0;  // cancelled
    const std::string chosen = "/music/tune.mid";
    // Swaps 15 characters and a NUL for the first 16, so the buffer keeps its full length.
    ofn.lpstrFile.replace(0, chosen.size() + 1, chosen + '\0');
    ofn.nFilterIndex = 2;
    return 1;
  };
  Native(Dialog().Command2).UserClick();
  EXPECT_EQ(Dialog().Text1.Text(), "/music/tune.mid");
  EXPECT_EQ(Native(Dialog().Text1).sel_start, 15);
  EXPECT_EQ(runtime.settings.values[kMusicFile], "/music/tune.mid");

  Native(Dialog().Command2).UserClick();  // cancelled: nothing changes
  EXPECT_EQ(Dialog().Text1.Text(), "/music/tune.mid");
  Native(Dialog().Command2).UserClick();

  // Each record is held as it was before the chooser ran, which is why the first still has a blank
  // file name and filter 0.
  const auto& records = runtime.os.file_choosers_opened;
  ASSERT_EQ(records.size(), 3u);
  const OPENFILENAMEA& first = records[0];
  EXPECT_EQ(first.lpstrTitle, "Choose music file");
  // The explicit length carries the string past its inner NULs: 46 characters and the literal's
  // own terminator make 47.
  EXPECT_EQ(first.lpstrFilter, std::string("Midi files (*.mid)\0*.mid\0All Files (*.*)\0*.*\0\0", 47));
  EXPECT_EQ(first.Flags, 0x281004u);
  EXPECT_EQ(first.lpstrInitialDir, "/opt/vortamis/");
  EXPECT_EQ(first.lStructSize, 76u);
  EXPECT_EQ(first.hwndOwner, Dialog().hWnd());
  EXPECT_EQ(first.nMaxFile, 2048u);
  // 2047 blanks and a NUL fill exactly the 2048 that nMaxFile announces.
  EXPECT_EQ(first.lpstrFile, std::string(2047, ' ') + '\0');
  EXPECT_EQ(first.nFilterIndex, 0u);
  EXPECT_EQ(first.nMaxFileTitle, 2048u);
  // The next opening starts with the file and the filter chosen last.
  const OPENFILENAMEA& second = records[1];
  EXPECT_EQ(second.lpstrFile.substr(0, 16), std::string("/music/tune.mid") + '\0');
  EXPECT_EQ(second.nMaxFile, second.lpstrFile.size());
  EXPECT_EQ(second.nFilterIndex, 2u);
  EXPECT_EQ(runtime.settings.values[kMusicFile], "/music/tune.mid");
}

// The chooser's error trap takes any failure, an allocation failure as well as a platform
// error: the handler ends silently and nothing changes.
TEST_F(ConfigTest, AnyFailureInsideTheChooserEndsItSilently) {
  const struct {
    const char* what;
    void (*fail)();
  } failures[] = {
      {"platform error", [] { throw PlatformError(32755, "Cancel was selected"); }},
      {"allocation failure", [] { throw std::bad_alloc(); }},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.what);
    runtime.settings.values[kMusicFile] = "/old.mid";
    // The old program goes first; the assignment in Open alone would build the new one while the
    // old still lived.
    program.reset();
    Open();
    runtime.os.file_chooser = [&](OPENFILENAMEA& ofn) -> std::int32_t {
      // The new name is written before the failure, so the test proves that a half-finished choice
      // reaches neither Text1 nor the store.
      ofn.lpstrFile.replace(0, 9, std::string("/new.mid") + '\0');
      failure.fail();
      return 1;
    };
    Native(Dialog().Command2).UserClick();
    EXPECT_EQ(Dialog().Text1.Text(), "/old.mid");
    EXPECT_EQ(runtime.settings.values[kMusicFile], "/old.mid");
    EXPECT_TRUE(runtime.message_boxes.empty());
    EXPECT_TRUE(Dialog().IsLoaded());
  }
}

TEST_F(ConfigTest, HoverColoursAndLinks) {
  Open();
  constexpr std::int32_t kBlue = 0xFF0000;
  Native(Dialog().Label1).UserMouseMove();
  EXPECT_EQ(Native(Dialog().Label1).fore_color, kBlue);
  EXPECT_EQ(Native(Dialog().Label3).fore_color, 0);
  Native(Dialog().Label3).UserMouseMove();
  EXPECT_EQ(Native(Dialog().Label3).fore_color, kBlue);
  EXPECT_EQ(Native(Dialog().Label1).fore_color, 0);
  runtime.Window(Dialog().hWnd())->MouseMove(10, 10);
  EXPECT_EQ(Native(Dialog().Label3).fore_color, 0);

  Native(Dialog().Label1).UserClick();
  Native(Dialog().Label3).UserClick();
  ASSERT_EQ(runtime.os.shell_executed.size(), 2u);
  // A letter to the address the label shows.
  EXPECT_EQ(runtime.os.shell_executed[0], "mailto:" + Native(Dialog().Label1).text);
  EXPECT_NE(Native(Dialog().Label1).text.find('@'), std::string::npos);
  EXPECT_EQ(runtime.os.shell_executed[1], Native(Dialog().Label3).layout.tool_tip);
}

TEST_F(ConfigTest, AFailedWriteIsToldOnceAndClosingEndsTheProgram) {
  // Set before Open, because loading writes too: with the two clicks that makes three failed
  // writes and a single message.
  runtime.settings.unwritable = true;
  Open();
  Native(Dialog().Check1).UserClick();
  Native(Dialog().Check1).UserClick();
  ASSERT_EQ(runtime.message_boxes.size(), 1u);
  EXPECT_EQ(runtime.message_boxes[0].title, "Configuration");
  EXPECT_TRUE(runtime.settings.values.empty());

  Native(Dialog().Command1).UserClick();
  EXPECT_EQ(runtime.LoadedForms(), 0);
}

TEST_F(ConfigTest, ControlsStandWhereTheDialogPlacesThem) {
  Open();
  // Sizes are in twips. The tab order starts at Command1 with 0, and Image1 stays out of it with
  // -1.
  const struct {
    Control* control;
    int left, top, width, height, tab_index;
  } expected[] = {
      {&Dialog().Image1, 120, 120, 2355, 1710, -1},   {&Dialog().Check1, 120, 1920, 1935, 255, 1},
      {&Dialog().Command2, 120, 2280, 375, 375, 2},   {&Dialog().Text1, 600, 2350, 1815, 285, 3},
      {&Dialog().Label2, 120, 2760, 615, 255, 5},     {&Dialog().Label3, 840, 2760, 1455, 255, 6},
      {&Dialog().Label1, 840, 3000, 1215, 255, 4},    {&Dialog().Command1, 360, 3360, 1815, 375, 0},
  };
  for (const auto& entry : expected) {
    const ControlSpec& layout = Native(*entry.control).layout;
    SCOPED_TRACE(layout.name);
    EXPECT_EQ(layout.left_twips, entry.left);
    EXPECT_EQ(layout.top_twips, entry.top);
    EXPECT_EQ(layout.width_twips, entry.width);
    EXPECT_EQ(layout.height_twips, entry.height);
    EXPECT_EQ(layout.tab_index, entry.tab_index);
  }
  const NullWindow& window = *runtime.Window(Dialog().hWnd());
  EXPECT_EQ(window.caption, "Configuration");
  EXPECT_TRUE(window.layout.tool_window);
  EXPECT_FALSE(window.layout.in_taskbar);
  EXPECT_TRUE(window.shown);
  // Placed where the platform puts a new window, and never moved.
  EXPECT_TRUE(window.layout.default_position);
  EXPECT_EQ(std::count(runtime.calls.calls.begin(), runtime.calls.calls.end(), "Move"), 0);
  EXPECT_EQ(Native(Dialog().Command1).layout.font->name, "Arial");
  EXPECT_EQ(Native(Dialog().Command1).layout.font->charset, 186);
  EXPECT_EQ(Native(Dialog().Check1).layout.caption, "&Play music");
  EXPECT_EQ(Native(Dialog().Image1).layout.picture->width, 153);
  EXPECT_EQ(Native(Dialog().Command2).layout.picture->width, 16);
}

}  // namespace
}  // namespace vortamis
