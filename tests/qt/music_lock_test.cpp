/*
 * Checks that a music lock has one holder at a time and is freed with that holder, that the
 * default lock file carries the user's id and lies in the runtime folder or /tmp, and that silent
 * music offers no sound device.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "backends/qt/music/music_lock.h"
#include "backends/qt/music/silent_music.h"
#include "platform/error.h"

namespace vortamis {
namespace {

std::string LockPath() {
  return (std::filesystem::temp_directory_path() /
          ("vortamis-lock-test-" + std::to_string(getpid()) + ".lock"))
      .string();
}

TEST(MusicLock, OnlyOneHolderAtATimeAndFreedWithIt) {
  const std::string path = LockPath();
  {
    MusicLock first;
    ASSERT_TRUE(first.Take(path));
    // Both holders are in the same process, so the lock has to conflict there too, which a POSIX
    // record lock would not do.
    MusicLock second;
    EXPECT_FALSE(second.Take(path));
    EXPECT_FALSE(second.Held());
  }
  MusicLock after;
  EXPECT_TRUE(after.Take(path));
  std::filesystem::remove(path);
}

TEST(MusicLock, DefaultPathIsTheUsersOwnInTheRuntimeFolder) {
  const std::string path = MusicLock::DefaultPath();
  EXPECT_NE(path.find("-" + std::to_string(getuid()) + ".lock"), std::string::npos) << path;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string folder = runtime && *runtime ? runtime : "/tmp";
  EXPECT_EQ(path.rfind(folder + "/", 0), 0u) << path;
}

TEST(SilentMusic, HasNoSoundDevice) {
  SilentMusic music;
  EXPECT_THROW(music.DirectSoundCreate(""), PlatformError);
}

}  // namespace
}  // namespace vortamis
