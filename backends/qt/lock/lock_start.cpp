#include "backends/qt/lock/lock_start.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "app/switches.h"
#include "backends/qt/password/password_store.h"
#include "backends/qt/settings/user_folder.h"
#include "platform/os.h"

namespace vortamis {

bool WantsLock(const std::vector<std::string>& arguments) {
  if (!StartsFullScreenRun(ReadSwitch(CommandLineOf(arguments)))) return false;
  // As the run itself reads "ScreenSaveUsePassword": set while a password is, or while its
  // file cannot be read.
  const PasswordStore store(UserFilesFolder());
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  return QueryUsePassword(store, type, nullptr, size) == ERROR_SUCCESS;
}

void HardenLockProcess() {
  for (const int signal_number : {SIGHUP, SIGPIPE, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2}) {
    std::signal(signal_number, SIG_IGN);
  }
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
}

std::optional<SceneChildStart> SceneChildFromEnvironment() {
  const char* window = std::getenv(kSceneWindowVariable);
  const char* socket = std::getenv(kLockSocketVariable);
  if (!window || !socket) return std::nullopt;
  SceneChildStart start;
  start.window = static_cast<WindowHandle>(std::strtoul(window, nullptr, 10));
  start.lock_fd = static_cast<int>(std::strtol(socket, nullptr, 10));
  // Not handed on to whatever this process may start.
  unsetenv(kSceneWindowVariable);
  unsetenv(kLockSocketVariable);
  if (start.window == 0 || start.lock_fd < 0) return std::nullopt;
  return start;
}

}  // namespace vortamis
