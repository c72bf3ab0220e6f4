#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "backends/qt/xscreensaver/add_to_xscreensaver.h"
#include "backends/qt/xscreensaver/xscreensaver_list.h"

namespace vortamis {
namespace {

// The daemon's defaults as its app-defaults file holds them: other resources around the
// list, entries disabled or for a visual, the list's tabs and continued lines.
constexpr const char* kAppDefaults =
    "! comment: *programs: not this one\n"
    "#error Do not run app-defaults files through xrdb!\n"
    "*timeout:\t\t0:10:00\n"
    "*manualCommand: xdg-open man:%s || \\\n"
    "\t\t    x-terminal-emulator -e man '%s'\n"
    "XScreenSaver.bourneShell:\t\t/bin/sh\n"
    "*Dialog.headingFont: sans 12\n"
    "*programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "  GL: \t\t\t\tmoebius --root\t\t\t    \\n\n"
    "*hacks.maze.name: Maze\n";

// The list as the settings program writes it, after a reader can't tell the difference.
constexpr const char* kDefaultsListed =
    "programs:\t\t\\\n"
    "\t\t\t\tmaze --root \\n\\\n"
    "\t\t\t\t- GL: \t\t\t\tsuperquadrics --root \\n\\\n"
    "\t\t\t\tGL: \t\t\t\tmoebius --root \\n\\\n"
    "\t\t\t\tvortamis -root \\n\\\n"
    "\n";

constexpr const char* kAdded = "\t\t\t\tvortamis -root \\n";

std::string Read(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct ListCase {
  const char* name;
  std::optional<std::string> user_file;  // nothing: there is none
  std::optional<std::string> expected;   // nothing: left as it is
};

class AddToListTable : public testing::TestWithParam<ListCase> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vortamis-xscreensaver-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    files_ = {folder_ / "XScreenSaver", folder_ / "home" / ".xscreensaver"};
    std::filesystem::create_directory(folder_ / "home");
    Write(files_.app_defaults, kAppDefaults);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Runs the command as the program does; its status, and what it said.
  int Run(std::string* said = nullptr, bool* changed = nullptr) {
    char* out_text = nullptr;
    std::size_t out_size = 0;
    std::FILE* out = open_memstream(&out_text, &out_size);
    const AddOutcome outcome = AddToXScreenSaver(files_, out, out);
    std::fclose(out);
    if (changed) *changed = outcome.changed;
    if (said) *said = out_text;
    std::free(out_text);
    return outcome.exit_status;
  }

  std::filesystem::path folder_;
  XScreenSaverFiles files_;
};

TEST_P(AddToListTable, AddsVortamisOnceAndKeepsTheRest) {
  const ListCase& c = GetParam();
  if (c.user_file) Write(files_.user_file, *c.user_file);
  const std::filesystem::path backup = files_.user_file.string() + ".bak";

  std::string said;
  bool changed = false;
  ASSERT_EQ(Run(&said, &changed), 0) << said;
  EXPECT_EQ(changed, c.expected.has_value());
  const std::string first = Read(files_.user_file);
  if (c.expected) {
    EXPECT_EQ(first, *c.expected);
    // The earlier file is kept whole beside it; a new file has no earlier one.
    EXPECT_EQ(std::filesystem::exists(backup), c.user_file.has_value());
    if (c.user_file) {
      EXPECT_EQ(Read(backup), *c.user_file);
    }
  } else {
    EXPECT_EQ(first, *c.user_file);
    EXPECT_FALSE(std::filesystem::exists(backup));
    EXPECT_NE(said.find("nothing was changed"), std::string::npos) << said;
  }

  // Once is enough: the second run changes neither the file nor its backup.
  const std::string backup_before = std::filesystem::exists(backup) ? Read(backup) : "";
  ASSERT_EQ(Run(&said, &changed), 0) << said;
  EXPECT_FALSE(changed);
  EXPECT_EQ(Read(files_.user_file), first);
  EXPECT_EQ(std::filesystem::exists(backup) ? Read(backup) : "", backup_before);
  EXPECT_NE(said.find("nothing was changed"), std::string::npos) << said;
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ / "home"),
                          std::filesystem::directory_iterator()),
            std::filesystem::exists(backup) ? 2 : 1);
}

const std::string kOtherSettings = "timeout:\t0:05:00\nlock:\t\tTrue\n";

INSTANTIATE_TEST_SUITE_P(
    Files, AddToListTable,
    testing::Values(
        // No file: the daemon's settings of its own, its list (disabled entries and visuals
        // kept), then vortamis.
        ListCase{"no_file", std::nullopt,
                 std::string("# Made by \"vortamis --add-to-xscreensaver\" from XScreenSaver's "
                             "defaults: its settings\n# and its list of display modes, with "
                             "Vortamis at the end.\n\n"
                             "timeout:\t\t0:10:00\n"
                             "manualCommand: xdg-open man:%s || \\\n"
                             "\t\t    x-terminal-emulator -e man '%s'\n"
                             "bourneShell:\t\t/bin/sh\n") + kDefaultsListed},
        // Other settings and another list, as the settings program writes them.
        ListCase{"settings_and_another_list",
                 kOtherSettings + "programs:\t\t\\\n\t\t\t\tdeco --root \\n\\\n"
                                  "-\t\t\t\tqix --root \\n\\\n\nmode:\t\tone\n",
                 kOtherSettings + "programs:\t\t\\\n\t\t\t\tdeco --root \\n\\\n"
                                  "-\t\t\t\tqix --root \\n\\\n" + kAdded + "\\\n\nmode:\t\tone\n"},
        // Other settings and no list: the daemon's list is written out with vortamis.
        ListCase{"settings_without_a_list", kOtherSettings, kOtherSettings + kDefaultsListed},
        ListCase{"no_final_newline", "lock: True", "lock: True\n" + std::string(kDefaultsListed)},
        // A list on one line, with or without its last "\n", or an empty one.
        ListCase{"one_line_list", "programs: deco -root\n",
                 "programs: deco -root \\n\\\n" + std::string(kAdded) + "\n"},
        ListCase{"one_line_list_ended", "programs: deco -root \\n\nlock: True\n",
                 "programs: deco -root \\n\\\n" + std::string(kAdded) + "\nlock: True\n"},
        ListCase{"empty_list", "programs:\nlock: True\n",
                 "programs:\t\t\\\n" + std::string(kAdded) + "\nlock: True\n"},
        // Listed already, by any path, with a visual, or disabled by the user: left alone.
        ListCase{"listed", "programs: \\\n  maze --root \\n\\\n  vortamis -root \\n\\\n\n",
                 std::nullopt},
        ListCase{"listed_by_path_for_gl", "programs: GL: /usr/local/bin/vortamis --root\n",
                 std::nullopt},
        ListCase{"listed_disabled", "programs: \\\n- \"Spider\" vortamis -root \\n\\\n\n",
                 std::nullopt},
        // A commented-out list is no list; a later setting overrides an earlier one.
        ListCase{"commented_list", "# programs: vortamis -root\nlock: True\n",
                 "# programs: vortamis -root\nlock: True\n" + std::string(kDefaultsListed)},
        ListCase{"later_list_wins", "programs: vortamis -root\nprograms: deco -root\n",
                 "programs: vortamis -root\nprograms: deco -root \\n\\\n" +
                     std::string(kAdded) + "\n"}),
    [](const testing::TestParamInfo<ListCase>& param) { return std::string(param.param.name); });

TEST_F(AddToListTable, ALinkedFileStaysALinkAndItsTargetChanges) {
  const std::filesystem::path target = folder_ / "dotfiles-xscreensaver";
  Write(target, kOtherSettings);
  std::filesystem::create_symlink(target, files_.user_file);
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(files_.user_file));
  EXPECT_EQ(Read(target), kOtherSettings + kDefaultsListed);
  EXPECT_EQ(Read(target.string() + ".bak"), kOtherSettings);
}

TEST_F(AddToListTable, TheFilesModeIsKept) {
  Write(files_.user_file, kOtherSettings);
  ASSERT_EQ(chmod(files_.user_file.c_str(), 0600), 0);
  ASSERT_EQ(Run(), 0);
  struct stat status {};
  ASSERT_EQ(stat(files_.user_file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST_F(AddToListTable, WithoutTheDaemonsListNothingIsMade) {
  std::filesystem::remove(files_.app_defaults);
  std::string said;
  EXPECT_EQ(Run(&said), 1);
  EXPECT_NE(said.find(files_.app_defaults.string()), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists(files_.user_file));
  // A user's own list does not need the daemon's.
  Write(files_.user_file, "programs: deco -root\n");
  EXPECT_EQ(Run(&said), 0) << said;
}

TEST_F(AddToListTable, AFailedBackupChangesNothing) {
  Write(files_.user_file, kOtherSettings);
  // A folder in the backup's place can be replaced by no one, root included.
  std::filesystem::create_directories(files_.user_file.string() + ".bak/kept");
  std::string said;
  EXPECT_EQ(Run(&said), 1);
  EXPECT_NE(said.find(files_.user_file.string() + ".bak"), std::string::npos) << said;
  EXPECT_EQ(Read(files_.user_file), kOtherSettings);
  EXPECT_TRUE(std::filesystem::exists(files_.user_file.string() + ".bak/kept"));
}

TEST_F(AddToListTable, AnotherUsersFolderIsLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give the folder to another user";
  Write(files_.user_file, kOtherSettings);
  ASSERT_EQ(chown((folder_ / "home").c_str(), 65534, 65534), 0);
  std::string said;
  EXPECT_EQ(Run(&said), 1);
  EXPECT_NE(said.find("another user's folder"), std::string::npos) << said;
  EXPECT_EQ(Read(files_.user_file), kOtherSettings);
  EXPECT_FALSE(std::filesystem::exists(files_.user_file.string() + ".bak"));
}

TEST(ProgramsEntries, ReadTheDaemonsListAsItsResourceSyntaxHasIt) {
  EXPECT_EQ(ReadProgramsEntries(kAppDefaults, {"*programs"}),
            (std::vector<std::string>{"maze --root", "- GL: \t\t\t\tsuperquadrics --root",
                                      "GL: \t\t\t\tmoebius --root"}));
  EXPECT_EQ(ReadProgramsEntries(kAppDefaults, {"programs"}), std::nullopt);
}

}  // namespace
}  // namespace vortamis
