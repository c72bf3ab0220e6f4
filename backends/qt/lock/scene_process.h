#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/handles.h"

namespace vortamis {

// The scene and the music in a process of their own: a fresh image of this program, which
// shares nothing of the lock's memory and draws into a window that the lock made. It dies
// with the lock.
class SceneProcess {
 public:
  // `arguments`: this program's argv, whose first word names it.
  explicit SceneProcess(std::vector<std::string> arguments);
  ~SceneProcess();
  SceneProcess(const SceneProcess&) = delete;
  SceneProcess& operator=(const SceneProcess&) = delete;

  // Starts it drawing into `window`; false when it could not be started.
  bool Start(WindowHandle window);
  bool Running() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // The lock's end of the socket; -1 while none runs.
  int Socket() const { return socket_; }
  // Collects its end once its socket has closed: a crash, a kill, or its run over.
  void Reap();
  // Ends it: waits up to `grace_ms` for it to end by itself, then kills it.
  void End(int grace_ms);

 private:
  void CloseSocket();

  std::vector<std::string> arguments_;
  pid_t pid_ = -1;
  int socket_ = -1;
};

}  // namespace vortamis
