// Runs a command as the subreaper of its process tree: a process orphaned anywhere below it
// comes back here, and each end is written to LOG as "PID exit CODE" or "PID signal N".
// XScreenSaver's daemon stops its graphics process without waiting for the display mode
// that process ran, so this is the one place where the mode's exit code can be read.
// SIGTERM is passed on to the command; what is left of the tree 10 s later is killed.
// Usage: subreaper LOG COMMAND [ARG...]
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

volatile sig_atomic_t g_terminate = 0;

void OnTerminate(int) { g_terminate = 1; }

// The parent's pid from /proc/PID/stat, read after the command name, which may hold spaces.
pid_t ParentOf(const char* pid) {
  std::ifstream stat(std::string("/proc/") + pid + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  const auto end_of_name = line.rfind(')');
  if (end_of_name == std::string::npos) return 0;
  char state = 0;
  int parent = 0;
  if (std::sscanf(line.c_str() + end_of_name + 1, " %c %d", &state, &parent) != 2) return 0;
  return parent;
}

// The tree collapses towards this process as its members die, so killing the direct
// children again and again reaches every one of them.
void KillChildren() {
  DIR* proc = opendir("/proc");
  if (!proc) return;
  while (const dirent* entry = readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    if (ParentOf(entry->d_name) == getpid()) kill(std::atoi(entry->d_name), SIGKILL);
  }
  closedir(proc);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s LOG COMMAND [ARG...]\n", argv[0]);
    return 2;
  }
  FILE* log = std::fopen(argv[1], "w");
  if (!log || prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    std::perror(argv[0]);
    return 2;
  }
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigaction(SIGTERM, &action, nullptr);

  const pid_t command = fork();
  if (command < 0) {
    std::perror("fork");
    return 2;
  }
  if (command == 0) {
    signal(SIGTERM, SIG_DFL);
    execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    _exit(127);
  }

  int command_code = 0;
  bool command_running = true;
  std::time_t kill_at = 0;
  for (;;) {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid < 0 && errno == ECHILD) break;
    if (pid > 0) {
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      std::fprintf(log, "%d %s %d\n", pid, WIFEXITED(status) ? "exit" : "signal",
                   WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
      std::fflush(log);
      if (pid == command) {
        command_code = code;
        command_running = false;
      }
      continue;
    }
    if (g_terminate && kill_at == 0) {
      if (command_running) kill(command, SIGTERM);
      kill_at = std::time(nullptr) + 10;
    }
    if (kill_at != 0 && std::time(nullptr) >= kill_at) KillChildren();
    usleep(50 * 1000);
  }
  std::fclose(log);
  return command_code;
}
