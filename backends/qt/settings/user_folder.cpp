#include "backends/qt/settings/user_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vortamis {
namespace {

std::filesystem::path AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

std::filesystem::path HomeFolder() {
  std::filesystem::path home = AbsoluteFromEnvironment("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};
}

std::filesystem::path UserConfigFolder() {
  std::filesystem::path config = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  if (!config.empty()) return config;
  const std::filesystem::path home = HomeFolder();
  return home.empty() ? home : home / ".config";
}

std::filesystem::path UserFilesFolder() {
  const std::filesystem::path config = UserConfigFolder();
  return config.empty() ? config : config / "vortamis";
}

std::optional<std::string> MakeOwnFolders(const std::filesystem::path& folder) {
  const auto failure = [&folder] {
    return "cannot make " + folder.string() + ": " + std::strerror(errno);
  };
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return std::nullopt;
  if (errno != ENOENT || folder == folder.parent_path()) return failure();
  if (std::optional<std::string> parent = MakeOwnFolders(folder.parent_path())) return parent;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return failure();
  return std::nullopt;
}

}  // namespace vortamis
