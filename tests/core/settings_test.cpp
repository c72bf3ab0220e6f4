/*
 * Checks how settings pass through a store to an in-memory backend, and how two helpers treat the
 * texts. A read that cannot be served gives the caller's default, while a write that cannot be
 * done throws PlatformError. The first test is one sequence on one backend, so its steps depend on
 * the values and failure switches left by earlier ones.
 */
#include "config/settings_store.h"

#include <gtest/gtest.h>

#include "backends/null/null_settings.h"
#include "platform/error.h"

namespace vortamis {
namespace {

TEST(SettingsStore, ReadsTheStoredTextOrTheCallersDefault) {
  NullSettings backend;
  SettingsStore store(&backend);
  EXPECT_EQ(store.ReadSetting("Settings", "Play", "True"), "True");
  backend.values[{"Vortamis Screen Saver", "Settings", "Play"}] = "";
  EXPECT_EQ(store.ReadSetting("Settings", "Play", "True"), "") << "an empty text exists";
  store.WriteSetting("Settings", "Music File", "/a/b.mid");
  EXPECT_EQ(store.ReadSetting("Settings", "Music File", "x"), "/a/b.mid");
  EXPECT_EQ(backend.writes, 1);

  backend.unreadable = true;
  EXPECT_EQ(store.ReadSetting("Settings", "Music File", "x"), "x");
  backend.unwritable = true;
  EXPECT_THROW(store.WriteSetting("Settings", "Play", "False"), PlatformError);
  // Reads must work again before this check: otherwise the default "True" would come back and hide
  // the stored empty text.
  backend.unreadable = false;
  EXPECT_EQ(store.ReadSetting("Settings", "Play", "True"), "") << "a failed write changed nothing";

  SettingsStore none(nullptr);
  EXPECT_EQ(none.ReadSetting("Settings", "Play", "True"), "True");
  EXPECT_THROW(none.WriteSetting("Settings", "Play", "True"), PlatformError);
}

TEST(SettingsStore, OnlyTheExactTextFalseTurnsMusicOff) {
  for (const char* on : {"True", "false", "FALSE", " False", "False ", "0", "No", ""}) {
    EXPECT_TRUE(PlayMeansOn(on)) << '"' << on << '"';
  }
  EXPECT_FALSE(PlayMeansOn("False"));
}

TEST(SettingsStore, APathBeyondThePlatformsLimitIsCutAtACharactersStart) {
  // The limit counts bytes. In the last case 3 bytes would end inside a three-byte character, so
  // the cut moves back to 1 and leaves "/".
  const struct {
    std::string path;
    std::size_t limit;
    std::string expected;
  } cases[] = {
      {"/a/b.mid", 8, "/a/b.mid"},
      {"/a/b.mid", 4, "/a/b"},
      {"", 0, ""},
      {"/\xC3\xA9t\xC3\xA9", 2, "/"},  // "é" is two bytes: never half of one
      {"/\xC3\xA9t\xC3\xA9", 3, "/\xC3\xA9"},
      {"/\xE2\x82\xAC", 3, "/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BoundToPathLimit(c.path, c.limit), c.expected) << c.path << " at " << c.limit;
  }
}

}  // namespace
}  // namespace vortamis
