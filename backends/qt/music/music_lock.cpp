/*
 * Holds a per-user lock file with a non-blocking flock, on a descriptor kept open as long as the
 * lock is held.
 */
#include "backends/qt/music/music_lock.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vortamis {

bool MusicLock::Take(const std::string& path) {
  // Once held, a further call succeeds without looking at its path.
  if (fd_ >= 0) return true;
  // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and holding the lock
  // on.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

MusicLock::~MusicLock() {
  if (fd_ >= 0) close(fd_);  // the lock goes with its last descriptor
}

std::string MusicLock::DefaultPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string folder = runtime && *runtime ? runtime : "/tmp";
  return folder + "/vortamis-music-" + std::to_string(getuid()) + ".lock";
}

}  // namespace vortamis
