#include "backends/qt/xscreensaver/add_to_xscreensaver.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/qt/process/file_descriptor.h"
#include "backends/qt/settings/user_folder.h"
#include "backends/qt/xscreensaver/xscreensaver_list.h"

extern char** environ;

namespace vortamis {
namespace {

// Both files are a few kilobytes; anything far larger is not one of them.
constexpr off_t kMaxFileBytes = 1 << 20;

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path) {
  throw std::runtime_error("cannot " + what + " " + path.string() + ": " + std::strerror(errno));
}

struct FileText {
  std::string text;
  mode_t mode = 0;
};

// The file's text and mode; nothing when there is no file.
std::optional<FileText> ReadFile(const std::filesystem::path& path) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.Get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail("read", path);
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) Fail("read", path);
  if (!S_ISREG(status.st_mode) || status.st_size > kMaxFileBytes) {
    errno = S_ISREG(status.st_mode) ? EFBIG : EINVAL;
    Fail("read", path);
  }
  FileText result{std::string(static_cast<std::size_t>(status.st_size), '\0'),
                  static_cast<mode_t>(status.st_mode & 07777)};
  std::size_t done = 0;
  while (done < result.text.size()) {
    const ssize_t got = ::read(file.Get(), result.text.data() + done, result.text.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail("read", path);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  result.text.resize(done);
  return result;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Replaces `path` whole: a reader sees the old text or the new, never a part.
void WriteFileAtomically(const std::filesystem::path& path, const std::string& text, mode_t mode) {
  std::string pattern = path.string() + ".XXXXXX";
  Descriptor file(::mkostemp(pattern.data(), O_CLOEXEC));
  if (file.Get() < 0) Fail("write", path);
  const std::filesystem::path temporary = pattern;
  try {
    if (!WriteAll(file.Get(), text) || ::fchmod(file.Get(), mode) != 0 ||
        ::fsync(file.Get()) != 0 || !file.Close()) {
      Fail("write", temporary);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) Fail("replace", path);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  Descriptor folder(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0) ::fsync(folder.Get());
}

// The file is the user's own: run with another user's home (sudo -E), it would change
// hands or go to the wrong user.
void CheckOwnFolder(const std::filesystem::path& file) {
  struct stat status {};
  const std::filesystem::path folder = file.parent_path();
  if (::stat(folder.c_str(), &status) != 0) Fail("read", folder);
  if (status.st_uid != ::geteuid()) {
    throw std::runtime_error(folder.string() +
                             " is another user's folder: run the command as that user");
  }
}

// A link (a dotfile kept elsewhere, say) stays a link: its target is what changes.
std::filesystem::path WrittenPath(const std::filesystem::path& user_file) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::canonical(user_file, error);
  return error ? user_file : target;
}

// Runs a command found on PATH with no input and its output discarded; its exit status, or
// -1 when it could not run or did not exit.
int RunQuietly(std::vector<std::string> command) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> arguments;
  for (std::string& word : command) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  pid_t child = 0;
  const int spawned =
      posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool TellXScreenSaverToRestart() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return false;
  if (RunQuietly({"xscreensaver-command", "-version"}) != 0) return false;  // none runs
  // The daemon may start again before it answers: the command then says that the daemon's
  // window went away, and fails, although the restart has happened.
  RunQuietly({"xscreensaver-command", "-restart"});
  return true;
}

XScreenSaverFiles DefaultXScreenSaverFiles() {
  const std::filesystem::path home = HomeFolder();
  return {"/etc/X11/app-defaults/XScreenSaver",
          home.empty() ? std::filesystem::path() : home / ".xscreensaver"};
}

AddOutcome AddToXScreenSaver(const XScreenSaverFiles& files, std::FILE* out, std::FILE* err) {
  try {
    if (files.user_file.empty()) {
      throw std::runtime_error("no home folder is known (HOME is not set)");
    }
    const std::filesystem::path path = WrittenPath(files.user_file);
    CheckOwnFolder(path);
    const std::optional<FileText> user = ReadFile(path);
    const std::optional<std::string> user_text =
        user ? std::optional<std::string>(user->text) : std::nullopt;
    DaemonDefaults defaults;
    if (!user || !ReadProgramsEntries(user->text, {"programs"})) {
      // The user has the daemon's list: it is written out, so no stock mode is lost.
      const std::optional<FileText> app_defaults = ReadFile(files.app_defaults);
      std::optional<DaemonDefaults> read;
      if (app_defaults) read = ReadDaemonDefaults(app_defaults->text);
      if (!read) {
        throw std::runtime_error("XScreenSaver's own list of display modes is not in " +
                                 files.app_defaults.string());
      }
      defaults = std::move(*read);
    }
    const std::optional<std::string> listed = WithVortamisListed(user_text, defaults);
    if (!listed) {
      std::fprintf(out, "Vortamis is in XScreenSaver's list already (%s): nothing was changed.\n",
                   path.c_str());
      return {0, false};
    }
    const std::filesystem::path backup = path.string() + ".bak";
    if (user) WriteFileAtomically(backup, user->text, user->mode);
    WriteFileAtomically(path, *listed, user ? user->mode : NewFileMode());
    if (user) {
      std::fprintf(out, "Vortamis is now in XScreenSaver's list: \"vortamis -root\" was added to "
                   "%s; the earlier file is kept as %s.\n", path.c_str(), backup.c_str());
    } else {
      std::fprintf(out, "Vortamis is now in XScreenSaver's list: %s was made from the daemon's "
                   "defaults, with \"vortamis -root\" after its own display modes.\n",
                   path.c_str());
    }
    return {0, true};
  } catch (const std::exception& error) {
    std::fprintf(err, "vortamis: cannot add to XScreenSaver's list: %s\n", error.what());
    return {1, false};
  }
}

}  // namespace vortamis
