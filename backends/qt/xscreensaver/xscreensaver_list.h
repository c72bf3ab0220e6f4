#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vortamis {

// The entries of XScreenSaver's `programs` resource in a file of its resource syntax
// (the daemon's app-defaults file, or the user's ~/.xscreensaver): "key: value", a trailing
// backslash continues a line, "\n" ends an entry. `keys` are the spellings to look for;
// nothing when the file sets none of them.
std::optional<std::vector<std::string>> ReadProgramsEntries(const std::string& text,
                                                             const std::vector<std::string>& keys);

// True for an entry that runs vortamis, enabled or not ("- GL: /usr/bin/vortamis -root").
bool EntryRunsVortamis(const std::string& entry);

// What the daemon takes where the user's file is silent, from its app-defaults file.
struct DaemonDefaults {
  std::vector<std::string> programs;  // its list of display modes
  // Its other settings of its own ("*timeout: 0:10:00"), as the user's file spells them
  // ("timeout: 0:10:00"), one a line, continued lines kept.
  std::string settings;
};

// Nothing when the file has no list of display modes.
std::optional<DaemonDefaults> ReadDaemonDefaults(const std::string& app_defaults);

// The user's file with "vortamis -root" added once at the end of its list. `user_file` is
// the file as it is (nothing when there is none). Where the file has no list, the daemon's
// is written out with vortamis at its end, so that no stock display mode is lost; a new
// file gets the daemon's other settings too, as its settings program writes them on its
// first save. Every other line of the user's file stays as it is. Nothing when vortamis is
// listed already.
std::optional<std::string> WithVortamisListed(const std::optional<std::string>& user_file,
                                              const DaemonDefaults& defaults);

}  // namespace vortamis
