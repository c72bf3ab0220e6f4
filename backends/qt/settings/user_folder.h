#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vortamis {

// $HOME when it is an absolute path, else the user's home in the password database; empty
// when neither names one.
std::filesystem::path HomeFolder();

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else
// ~/.config; empty when no home folder can be found.
std::filesystem::path UserConfigFolder();

// Where the program keeps the user's files, settings and password alike.
std::filesystem::path UserFilesFolder();

// Makes `folder` and each missing parent, each readable by its owner only; on failure, what
// failed and why, as "cannot make /a/b: Not a directory".
std::optional<std::string> MakeOwnFolders(const std::filesystem::path& folder);

}  // namespace vortamis
