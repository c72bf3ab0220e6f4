#include "backends/qt/lock/scene_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "backends/qt/lock/lock_start.h"

extern char** environ;

namespace vortamis {
namespace {

constexpr int kChildSocketFd = 3;

// The environment of the new process, built before the fork: after it, in a process of
// many threads, only async-signal-safe calls are allowed.
std::vector<std::string> SceneEnvironment(WindowHandle window) {
  std::vector<std::string> variables;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string text = *entry;
    if (text.starts_with(std::string(kSceneWindowVariable) + "=") ||
        text.starts_with(std::string(kLockSocketVariable) + "=")) {
      continue;
    }
    variables.push_back(text);
  }
  variables.push_back(std::string(kSceneWindowVariable) + "=" + std::to_string(window));
  variables.push_back(std::string(kLockSocketVariable) + "=" + std::to_string(kChildSocketFd));
  return variables;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

SceneProcess::SceneProcess(std::vector<std::string> arguments)
    : arguments_(std::move(arguments)) {}

SceneProcess::~SceneProcess() { End(0); }

bool SceneProcess::Start(WindowHandle window) {
  End(0);
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
  std::vector<std::string> arguments = arguments_;
  std::vector<std::string> environment = SceneEnvironment(window);
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);
  const pid_t lock_pid = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  if (pid == 0) {
    // Ends when the lock ends, whatever ends it.
    prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    if (getppid() != lock_pid) _exit(127);
    // The lock's ignored signals are not the scene's.
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
      signal(signal_number, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (ends[1] == kChildSocketFd) {
      fcntl(kChildSocketFd, F_SETFD, 0);
    } else if (dup2(ends[1], kChildSocketFd) < 0) {
      _exit(127);
    }
    execve("/proc/self/exe", argv.data(), envp.data());
    _exit(127);
  }
  close(ends[1]);
  pid_ = pid;
  socket_ = ends[0];
  return true;
}

void SceneProcess::CloseSocket() {
  if (socket_ >= 0) close(socket_);
  socket_ = -1;
}

void SceneProcess::Reap() {
  CloseSocket();
  if (pid_ <= 0) return;
  // The socket closes as the process ends; its exit follows within moments.
  for (int tries = 0; tries < 100; ++tries) {
    if (waitpid(pid_, nullptr, WNOHANG) != 0) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void SceneProcess::End(int grace_ms) {
  CloseSocket();
  if (pid_ <= 0) return;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(grace_ms);
  while (waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= give_up) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
}

}  // namespace vortamis
