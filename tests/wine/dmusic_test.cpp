/*
 * Writes MIDI files to a temporary folder and loads them through the DirectMusic backend. One test
 * expects a whole tune to load and cut, foreign or absent files to throw PlatformError; the other
 * expects files with lesser damage to load all the same. Each test makes its own folder, system
 * and loader, so nothing carries over between them.
 */
#include <gtest/gtest.h>

#include "backends/win32/music/dmusic_backend.h"
#include "tests/qt/tiny_midi.h"

namespace vortamis {
namespace {

using namespace vortamis::testing;

// The loader under Wine's DirectMusic: damaged files never reach it, a whole file loads
// from a folder named outside ASCII.
TEST(DirectMusicLoader, LoadsWholeStandardMidiFilesOnly) {
  TempFolder folder;
  DirectMusicSystem music;
  auto loader = music.DirectMusicLoaderCreate();
  loader->SetSearchDirectory(Utf8(folder.Path()));

  const auto odd_folder = folder.Path() / u8"Müsik 蜘蛛";
  std::filesystem::create_directory(odd_folder);
  const std::string tune = Utf8(odd_folder / u8"Rider – ça.mid");
  WriteFile(std::filesystem::path(odd_folder / u8"Rider – ça.mid"), TinyTune());
  auto segment = loader->LoadSegment(tune);
  ASSERT_NE(segment, nullptr);
  segment->SetStandardMidiFile();

  const Bytes whole = TinyTune();
  const auto cut = folder.Path() / "cut.mid";
  // Three bytes short, the file still begins like a good one, so a look at its start alone cannot
  // refuse it.
  WriteFile(cut, Bytes(whole.begin(), whole.end() - 3));
  const auto text = folder.Path() / "notes.mid";
  // Plain text under a .mid name: the extension must not be enough.
  WriteFile(text, Bytes{'n', 'o', 't', 'e', 's', '\r', '\n'});
  // The empty path and the folder itself must end in the same exception as a missing file.
  for (const std::string& path : {std::string(), Utf8(folder.Path() / "missing.mid"),
                                  Utf8(folder.Path()), Utf8(cut), Utf8(text)}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(loader->LoadSegment(path), PlatformError);
  }
}

// What the shared reader lets through reaches DirectMusic's own loader, which takes it.
TEST(DirectMusicLoader, LoadsDamagedButPlayableFiles) {
  TempFolder folder;
  DirectMusicSystem music;
  auto loader = music.DirectMusicLoaderCreate();
  // Serves alone and as the first of two tracks.
  const Bytes open_track = Chunk("MTrk", {0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0});
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"a track without End of Track", Join({Header(0, 1), open_track})},
      {"fewer tracks than the header announces", Join({Header(1, 3), TuneTrack()})},
      {"format 0 with two tracks", Join({Header(0, 2), open_track, TuneTrack()})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = folder.Path() / "damaged.mid";
    WriteFile(path, c.bytes);
    auto segment = loader->LoadSegment(Utf8(path));
    ASSERT_NE(segment, nullptr);
    segment->SetStandardMidiFile();
  }
}

}  // namespace
}  // namespace vortamis
