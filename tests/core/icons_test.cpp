#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "app/program.h"
#include "null_runtime.h"
#include "resources/ico_file.h"
#include "resources/icons.h"
#include "resources/xpm_file.h"

namespace vortamis {
namespace {

TEST(Icons, ApplicationIconIsThreeColoursOnATransparentGround) {
  const RgbPicture icon = RenderApplicationIcon();
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  std::set<std::int32_t> colours;
  int transparent = 0;
  for (int i = 0; i < 32 * 32; ++i) {
    if (icon.alpha[i] == 0) {
      ++transparent;
      continue;
    }
    colours.insert(icon.rgb[3 * i] | (icon.rgb[3 * i + 1] << 8) | (icon.rgb[3 * i + 2] << 16));
  }
  EXPECT_EQ(colours.size(), 3u);
  EXPECT_TRUE(colours.count(0)) << "black";
  EXPECT_GT(transparent, 32 * 32 / 3);
  EXPECT_EQ(icon.alpha[0], 0) << "the corners show the ground";
  EXPECT_EQ(icon.alpha[16 * 32 + 16], 255) << "the body is in the middle";
}

TEST(Icons, NoteIconIsANoteOnARedDisc) {
  const RgbPicture note = RenderNoteIcon();
  ASSERT_EQ(note.width, 16);
  auto colour = [&](int x, int y) {
    const int i = y * 16 + x;
    return note.rgb[3 * i] | (note.rgb[3 * i + 1] << 8) | (note.rgb[3 * i + 2] << 16);
  };
  EXPECT_EQ(note.alpha[0], 0);
  EXPECT_EQ(colour(8, 6), 0) << "the stem";
  EXPECT_EQ(colour(12, 12) & 0xFF, 224) << "the disc";
}

// The Windows resources carry the icon as a file; it must be the one the program draws.
TEST(Icons, TheIconFileIsTheProgramsOwn) {
  const std::vector<std::uint8_t> encoded = EncodeIcoFile(RenderApplicationIcon());
  std::ifstream in(std::string(VORTAMIS_TEST_DATA) + "/../../resources/vortamis.ico",
                   std::ios::binary);
  const std::vector<std::uint8_t> stored((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  EXPECT_EQ(stored, encoded) << "regenerate with: build/linux/tools/vortamis_write_icon "
                                "resources/vortamis.ico";
  ASSERT_GE(encoded.size(), 22u);
  EXPECT_EQ(encoded[2], 1) << "an icon";
  EXPECT_EQ(encoded[4], 1) << "one image";
  EXPECT_EQ(encoded[6], 32);
}

// The saver window and the dialog carry the program's icon, so task switchers show it.
TEST(Icons, TheSaverWindowAndTheDialogCarryTheApplicationIcon) {
  const RgbPicture expected = RenderApplicationIcon();
  for (const char* command_line : {"/s", "/c"}) {
    SCOPED_TRACE(command_line);
    NullRuntime runtime;
    runtime.command_line = command_line;
    Program program(runtime);
    std::vector<const RgbPicture*> icons;
    runtime.on_do_events = [&] {
      icons.push_back(runtime.Window(program.MainForm().hWnd())->layout.icon);
      program.MainForm().Running = kFalse;
    };
    program.Start();
    if (Config* dialog = program.ConfigForm()) {
      icons.push_back(runtime.Window(dialog->hWnd())->layout.icon);
    }
    ASSERT_EQ(icons.size(), 1u);
    ASSERT_NE(icons.front(), nullptr);
    EXPECT_EQ(*icons.front(), expected);
  }
}

TEST(Icons, TheDesktopIconIsTheSamePictureAsText) {
  const RgbPicture two_by_two{2, 2, {255, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0}, {255, 255, 0, 255}};
  EXPECT_EQ(EncodeXpmFile(two_by_two, "tiny"),
            "/* XPM */\nstatic char *tiny[] = {\n\"2 2 3 1\",\n\"a c #000000\",\n"
            "\"b c #FF0000\",\n\"c c None\",\n\"ba\",\n\"cb\"\n};\n");
  const std::string icon = EncodeXpmFile(RenderApplicationIcon(), "vortamis");
  EXPECT_NE(icon.find("\"32 32 4 1\""), std::string::npos) << "three colours and the ground";
}

}  // namespace
}  // namespace vortamis
