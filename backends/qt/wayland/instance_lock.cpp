/*
 * Lets one process per session hold an exclusive lock: SessionPath names the file, and Take locks
 * it and keeps the descriptor in fd_, since closing that would drop the lock.
 */
#include "backends/qt/wayland/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace vortamis {

std::filesystem::path InstanceLock::SessionPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (!runtime || runtime[0] != '/' || !display) return {};
  // WAYLAND_DISPLAY may be a path of its own: its last part names the session.
  return std::filesystem::path(runtime) /
         ("vortamis-" + std::filesystem::path(display).filename().string() + ".lock");
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

bool InstanceLock::Take(const std::filesystem::path& path) {
  if (fd_ >= 0 || path.empty()) return true;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // errno is read before close can change it. EWOULDBLOCK alone means another holder; other
    // failures let the run go on.
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return !held;
  }
  fd_ = fd;
  return true;
}

}  // namespace vortamis
