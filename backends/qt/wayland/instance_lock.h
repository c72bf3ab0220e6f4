#pragma once

#include <filesystem>
#include <utility>

namespace vortamis {

// One full-screen saver per Wayland session, where no window captions can be searched: a
// lock on a file in the session's runtime folder. The kernel lets go of it when the
// process ends, however it ends, so it is never left stale.
class InstanceLock {
 public:
  // The session's lock file, or an empty path without a runtime folder.
  static std::filesystem::path SessionPath();
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(InstanceLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  InstanceLock& operator=(InstanceLock&&) = delete;

  // False only when another process holds it; a file that cannot be opened takes nothing.
  bool Take(const std::filesystem::path& path);

 private:
  int fd_ = -1;
};

}  // namespace vortamis
