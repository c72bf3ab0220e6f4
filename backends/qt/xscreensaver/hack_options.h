#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/handles.h"

namespace vortamis {

// How XScreenSaver asked the program to run, read from its options.
struct HackOptions {
  enum class Kind {
    kNone,    // not hack mode: the Windows switches decide
    kWindow,  // draw into `window`
    kRoot,    // draw into the root window of the screen
    kError,   // a bad option: `error` says why, nothing is shown
  };
  Kind kind = Kind::kNone;
  WindowHandle window = 0;
  std::string error;
  // The window came from -window-id, as the settings program's preview names it: the
  // preview stays silent, whatever the music options say.
  bool preview = false;
  // -music / -no-music (the last one given) and -music-file FILE: where given, they stand
  // in for the stored "Play" and "Music File" for this run.
  std::optional<bool> play_music;
  std::optional<std::string> music_file;
};

// A window id in hex ("0x2c00001") or decimal; nothing when not a usable id.
std::optional<WindowHandle> ReadWindowId(const std::string& text);

// `arguments`: the command line without the program's path; `xscreensaver_window`: the
// environment variable XSCREENSAVER_WINDOW, when set. Only a command line that the Windows
// rules would run as a plain full-screen run can be hack mode.
HackOptions ReadHackOptions(const std::vector<std::string>& arguments,
                            const std::optional<std::string>& xscreensaver_window);

}  // namespace vortamis
