#pragma once

#include <cstdio>
#include <filesystem>

namespace vortamis {

// The files that make XScreenSaver's list of display modes: the daemon's own defaults
// (its app-defaults file) and the user's settings, which the daemon reads over them.
struct XScreenSaverFiles {
  std::filesystem::path app_defaults;
  std::filesystem::path user_file;
};

// /etc/X11/app-defaults/XScreenSaver and ~/.xscreensaver.
XScreenSaverFiles DefaultXScreenSaverFiles();

struct AddOutcome {
  int exit_status = 0;  // 0, or 1 when an error left everything as it was
  bool changed = false;
};

// Adds "vortamis -root" to the user's list once; the file is replaced whole and the earlier
// one kept as <file>.bak. Says on `out` what was done, on `err` why nothing could be.
AddOutcome AddToXScreenSaver(const XScreenSaverFiles& files, std::FILE* out, std::FILE* err);

// Asks a running daemon to start afresh from the files (`xscreensaver-command -restart`): a
// daemon that only reloads a changed file drops the stock modes the user's list leaves out
// until it starts again. True when a daemon was running to take the request.
bool TellXScreenSaverToRestart();

}  // namespace vortamis
