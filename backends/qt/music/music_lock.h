#pragma once

#include <string>

namespace vortamis {

// A lock held by one process of the user at a time, without waiting.
class MusicLock {
 public:
  // Takes the lock on `path`; false when another holder has it or the file will not open.
  bool Take(const std::string& path);
  ~MusicLock();
  bool Held() const { return fd_ >= 0; }

  // The user's own lock file, in $XDG_RUNTIME_DIR, else in /tmp.
  static std::string DefaultPath();

 private:
  int fd_ = -1;
};

}  // namespace vortamis
