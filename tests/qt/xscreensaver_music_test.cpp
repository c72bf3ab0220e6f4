#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>

#include "app/program.h"
#include "backends/null/null_runtime.h"
#include "backends/qt/xscreensaver/hack_options.h"
#include "backends/qt/xscreensaver/hack_settings.h"
#include "config/settings_store.h"

namespace vortamis {
namespace {

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// What the description file gives XScreenSaver's settings program to build a command line.
struct Description {
  std::string command;     // always there
  std::string music_off;   // added when "Play music" is not ticked
  std::string music_file;  // "-SWITCH %", added with the chosen file for %
};

Description ReadDescription() {
  QFile file(VORTAMIS_XSCREENSAVER_XML);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << VORTAMIS_XSCREENSAVER_XML;
  QXmlStreamReader xml(&file);
  Description description;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const auto attribute = [&](const char* name) {
      return xml.attributes().value(name).toString().toStdString();
    };
    if (xml.name() == QStringLiteral("command")) description.command = attribute("arg");
    if (xml.name() == QStringLiteral("boolean") && attribute("_label") == "Play music") {
      EXPECT_EQ(attribute("arg-set"), "") << "ticked is the default: it adds nothing";
      description.music_off = attribute("arg-unset");
    }
    if (xml.name() == QStringLiteral("file") && attribute("_label") == "Music file") {
      description.music_file = attribute("arg");
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return description;
}

// The command line the settings program writes for these choices, as the program gets it:
// the settings program quotes a file's name for the shell, which hands it on whole. The
// preview in the settings program's own window has the window's id added.
std::vector<std::string> CommandLine(const Description& description, bool music_ticked,
                                     const std::string& file, bool preview) {
  std::vector<std::string> words = Words(description.command);
  if (!music_ticked) {
    for (const std::string& word : Words(description.music_off)) words.push_back(word);
  }
  if (!file.empty()) {
    const std::size_t value = description.music_file.find('%');
    for (const std::string& word : Words(description.music_file.substr(0, value))) {
      words.push_back(word);
    }
    words.push_back(file);
  }
  if (preview) {
    words.push_back("--window-id");
    words.push_back("0x2c00001");
  }
  return words;
}

// The null backend's saver, reading its settings as the hack mode of the Linux program does.
class HackRuntime : public NullRuntime {
 public:
  explicit HackRuntime(const HackOptions& options) : hack_settings(settings, options) {}
  SettingsBackend* Settings() override { return &hack_settings; }
  HackSettings hack_settings;
};

struct Outcome {
  bool music_on = false;
  std::optional<std::string> tune;  // the file the saver set out to load
};

Outcome RunSaver(const std::vector<std::string>& arguments,
                 const std::optional<std::string>& stored_play,
                 const std::optional<std::string>& stored_file) {
  const HackOptions options = ReadHackOptions(arguments, std::string("0x1e00001"));
  EXPECT_EQ(options.kind, HackOptions::Kind::kWindow) << options.error;
  HackRuntime runtime(options);
  std::string line;
  for (const std::string& word : arguments) line += (line.empty() ? "" : " ") + word;
  runtime.command_line = line;
  runtime.program_folder = "/opt/vortamis";
  if (stored_play) {
    runtime.settings.values[{kApplicationName, kSettingsSection, kPlayKey}] = *stored_play;
  }
  if (stored_file) {
    runtime.settings.values[{kApplicationName, kSettingsSection, kMusicFileKey}] = *stored_file;
  }
  auto program = std::make_unique<Program>(runtime);
  runtime.on_do_events = [&] { program->MainForm().Running = kFalse; };
  program->Start();
  Outcome outcome;
  outcome.music_on = program->MainForm().MusicOn == kTrue;
  for (const auto& call : runtime.display.texts) {
    if (call.x == 0 && call.y == 80) outcome.tune = call.text;
  }
  EXPECT_EQ(runtime.settings.writes, 0) << "a run changes no stored setting";
  return outcome;
}

const std::optional<std::string> kAbsent;
const std::string kOwnTune = "/opt/vortamis/Rider.mid";

TEST(XScreenSaverMusic, TheDescriptionFilesOptionsReachTheSaver) {
  const Description description = ReadDescription();
  ASSERT_FALSE(description.music_off.empty()) << "no \"Play music\" box";
  ASSERT_NE(description.music_file.find('%'), std::string::npos) << "no \"Music file\" chooser";
  const struct {
    const char* what;
    bool music_ticked;
    std::string file;  // empty: none chosen in XScreenSaver
    bool preview;
    std::optional<std::string> stored_play, stored_file;
    bool music_on;
    std::optional<std::string> tune;
  } cases[] = {
      {"nothing chosen anywhere", true, "", false, kAbsent, kAbsent, true, kOwnTune},
      {"ticked: the store's tune", true, "", false, "True", "/home/me/a.mid", true,
       "/home/me/a.mid"},
      {"ticked leaves music off where the store turned it off", true, "", false, "False",
       kAbsent, false, kAbsent},
      {"not ticked: silent where the store plays", false, "", false, "True", "/home/me/a.mid",
       false, kAbsent},
      {"not ticked: silent by default", false, "", false, kAbsent, kAbsent, false, kAbsent},
      {"the chosen file over the store's", true, "/home/me/My Music/b.mid", false, "True",
       "/home/me/a.mid", true, "/home/me/My Music/b.mid"},
      {"the chosen file over the saver's own", true, "/home/me/b.mid", false, kAbsent, kAbsent,
       true, "/home/me/b.mid"},
      {"a file chosen, music not ticked", false, "/home/me/b.mid", false, "True", kAbsent, false,
       kAbsent},
      {"the preview never plays", true, "/home/me/b.mid", true, "True", "/home/me/a.mid", false,
       kAbsent},
      {"the preview, nothing chosen", true, "", true, kAbsent, kAbsent, false, kAbsent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = RunSaver(CommandLine(description, c.music_ticked, c.file, c.preview),
                                     c.stored_play, c.stored_file);
    EXPECT_EQ(outcome.music_on, c.music_on);
    EXPECT_EQ(outcome.tune, c.tune);
  }
}

// Command lines written by hand: the last of -music and -no-music counts, either spelling.
TEST(XScreenSaverMusic, HandWrittenMusicOptionsWinOverTheStore) {
  const struct {
    std::vector<std::string> arguments;
    std::optional<std::string> stored_play;
    bool music_on;
  } cases[] = {
      {{"-root", "-music"}, "False", true},
      {{"--root", "--music"}, "False", true},
      {{"-root", "-no-music"}, "True", false},
      {{"-root", "--no-music"}, kAbsent, false},
      {{"-root", "-no-music", "-music"}, "False", true},
      {{"-root", "-music", "-no-music"}, "True", false},
      {{"-root", "-music", "--window-id", "0x2c00001"}, "True", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    EXPECT_EQ(RunSaver(c.arguments, c.stored_play, std::string("/home/me/a.mid")).music_on,
              c.music_on);
  }
}

}  // namespace
}  // namespace vortamis
