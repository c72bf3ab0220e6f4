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

// The user's file with "vortamis -root" added once at the end of its list. `user_file` is
// the file as it is (nothing when there is none); `default_entries` the daemon's own list,
// used where the user's file has no list, so that no stock display mode is lost. Every
// other line of the user's file stays as it is. Nothing when vortamis is listed already.
std::optional<std::string> WithVortamisListed(const std::optional<std::string>& user_file,
                                              const std::vector<std::string>& default_entries);

}  // namespace vortamis
