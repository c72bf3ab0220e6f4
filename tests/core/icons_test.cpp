/*
 * Checks the icons the program draws for itself, pixel by pixel, and the forms they are passed on
 * in: the .ico file, the XPM text and the icon of each window. The drawn application icon is the
 * reference throughout, so a change to the drawing also calls for a new stored .ico file. Colours
 * are compared as one number with red in the low byte.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "app/program.h"
#include "backends/null/null_runtime.h"
#include "resources/ico_file.h"
#include "resources/icons.h"
#include "resources/xpm_file.h"

namespace vortamis {
namespace {

// Every size is the same picture: the three colours on a transparent ground, the spider in
// the middle, its two sides mirrored.
TEST(Icons, ApplicationIconIsThreeColoursOnATransparentGroundAtEverySize) {
  for (const std::int32_t size : kIconFileSizesPx) {
    SCOPED_TRACE(size);
    const RgbPicture icon = RenderApplicationIcon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    auto colour = [&](int x, int y) {
      const int i = y * size + x;
      // Transparent pixels become -1, which no colour can equal, so the colour stored beneath them
      // does not count.
      return icon.alpha[i] == 0 ? -1
                                : icon.rgb[3 * i] | (icon.rgb[3 * i + 1] << 8) |
                                      (icon.rgb[3 * i + 2] << 16);
    };
    std::set<std::int32_t> colours;
    int transparent = 0;
    int asymmetric = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        if (colour(x, y) < 0) ++transparent; else colours.insert(colour(x, y));
        if (colour(x, y) != colour(size - 1 - x, y)) ++asymmetric;
      }
    }
    // Comparing whole sets rules out a fourth colour, so blended shades along the edges would fail
    // here.
    EXPECT_EQ(colours, (std::set<std::int32_t>{0, 128, 96 + (16 << 16)}));
    EXPECT_GT(transparent, size * size / 3);
    EXPECT_EQ(asymmetric, 0);
    EXPECT_EQ(colour(0, 0), -1) << "the corners show the ground";
    EXPECT_EQ(colour(size / 2, size / 2), 96 + (16 << 16)) << "the cross is in the middle";
    EXPECT_EQ(colour(size * 3 / 8, size * 5 / 8), 128) << "the body beside it";
  }
  EXPECT_EQ(RenderApplicationIcon(), RenderApplicationIcon(32));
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
  // Only the low byte, the red part, is compared; green and blue are left open.
  EXPECT_EQ(colour(12, 12) & 0xFF, 224) << "the disc";
}

// The lowest byte comes first. The top one is cast before the shift, because as an int a byte of
// 128 or more would be moved into the sign bit. The caller makes sure that four bytes are there.
std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The Windows resources carry the icon as a file; it must be the one the program draws, in
// each of its sizes.
TEST(Icons, TheIconFileIsTheProgramsOwnInEachSize) {
  // The order matters: the loop over the directory below expects entry n to have the size
  // kIconFileSizesPx[n].
  std::vector<RgbPicture> sizes;
  for (const std::int32_t size : kIconFileSizesPx) sizes.push_back(RenderApplicationIcon(size));
  const std::vector<std::uint8_t> encoded = EncodeIcoFile(sizes);
  std::ifstream in(std::string(VORTAMIS_TEST_DATA) + "/../../resources/vortamis.ico",
                   std::ios::binary);
  const std::vector<std::uint8_t> stored((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  EXPECT_EQ(stored, encoded) << "regenerate with: build/linux/tools/vortamis_write_icon "
                                "resources/vortamis.ico";
  ASSERT_GE(encoded.size(), 6u + 3 * 16);
  EXPECT_EQ(encoded[2], 1) << "an icon";
  ASSERT_EQ(encoded[4], 3) << "three images";
  // Each entry of the directory points at an image of its own size, one after the other.
  std::uint32_t expected_offset = 6 + 3 * 16;
  for (std::size_t entry = 0; entry < 3; ++entry) {
    SCOPED_TRACE(entry);
    const std::size_t at = 6 + 16 * entry;
    const auto size = static_cast<std::uint32_t>(kIconFileSizesPx[entry]);
    // Width and height have one byte each in the directory, so this comparison works for sizes
    // below 256.
    EXPECT_EQ(encoded[at], size);
    EXPECT_EQ(encoded[at + 1], size);
    // For 32 pixels the length comes to 2216: 40 for the header, 1024 for the palette, and 32 rows
    // of 32 colour bytes and 4 mask bytes.
    const std::uint32_t bytes = Read32(encoded, at + 8);
    const std::uint32_t offset = Read32(encoded, at + 12);
    EXPECT_EQ(offset, expected_offset);
    ASSERT_LE(offset + 40, encoded.size());
    EXPECT_EQ(Read32(encoded, offset + 4), size) << "the image's own width";
    EXPECT_EQ(Read32(encoded, offset + 8), 2 * size) << "colour rows and mask rows";
    // The header, 256 palette entries, byte rows padded to 4 and a 1-bit mask.
    EXPECT_EQ(bytes, 40 + 1024 + ((size + 3) / 4 * 4 + (size + 31) / 32 * 4) * size);
    expected_offset = offset + bytes;
  }
  // The last image must end where the file does, so there are no gaps between images and no bytes
  // left over.
  EXPECT_EQ(expected_offset, encoded.size());
  EXPECT_EQ(EncodeIcoFile(sizes[1]).size(), 6 + 16 + Read32(encoded, 6 + 16 + 8))
      << "the 32-pixel image alone";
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
      // Ends the frame loop after its first turn; nothing else in this test stops it.
      program.MainForm().Running = kFalse;
    };
    program.Start();
    if (Config* dialog = program.ConfigForm()) {
      icons.push_back(runtime.Window(dialog->hWnd())->layout.icon);
    }
    // One icon for either command line: "/s" gives it from the frame loop and has no dialog, "/c"
    // gives it from the dialog and never enters the loop.
    ASSERT_EQ(icons.size(), 1u);
    ASSERT_NE(icons.front(), nullptr);
    EXPECT_EQ(*icons.front(), expected);
  }
}

TEST(Icons, TheDesktopIconIsTheSamePictureAsText) {
  // Red, black, a transparent green and red again. The green is not listed as a colour, since its
  // pixel is written as None, and black gets the first letter although red comes first in the
  // picture.
  const RgbPicture two_by_two{2, 2, {255, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0}, {255, 255, 0, 255}};
  EXPECT_EQ(EncodeXpmFile(two_by_two, "tiny"),
            "/* XPM */\nstatic char *tiny[] = {\n\"2 2 3 1\",\n\"a c #000000\",\n"
            "\"b c #FF0000\",\n\"c c None\",\n\"ba\",\n\"cb\"\n};\n");
  const std::string icon = EncodeXpmFile(RenderApplicationIcon(), "vortamis");
  EXPECT_NE(icon.find("\"32 32 4 1\""), std::string::npos) << "three colours and the ground";
}

}  // namespace
}  // namespace vortamis
