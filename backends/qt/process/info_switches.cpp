#include "backends/qt/process/info_switches.h"

namespace vortamis {
namespace {

constexpr const char* kUsage =
    "Usage: vortamis [SWITCH]\n"
    "A spider swings on its thread in front of its web, with a clock in the corner.\n"
    "\n"
    "Switches (the first two characters choose, in either case):\n"
    "  /s                     the full-screen saver\n"
    "  /c, or none            the configuration dialog: music on or off, the tune\n"
    "  /p ID                  the still picture inside the X window ID (decimal)\n"
    "  /a                     set, change or remove the screen-saver password\n"
    "  any other text         the full-screen saver, without the single-instance check\n"
    "\n"
    "XScreenSaver options:\n"
    "  -root                  draw into the window in $XSCREENSAVER_WINDOW, else the root\n"
    "  -window-id ID          draw into the window ID (0x hexadecimal, or decimal), as a\n"
    "                         preview: never with music\n"
    "  -music, -no-music      with or without the tune, whatever /c chose (the last wins)\n"
    "  -music-file FILE       play FILE rather than the tune chosen with /c\n"
    "  --add-to-xscreensaver  add \"vortamis -root\" to XScreenSaver's list in ~/.xscreensaver\n"
    "\n"
    "  --help                 this text\n"
    "  --version              the version\n"
    "\n"
    "Files ($XDG_CONFIG_HOME, else ~/.config):\n"
    "  $XDG_CONFIG_HOME/vortamis/Vortamis Screen Saver.conf   the music settings\n"
    "  $XDG_CONFIG_HOME/vortamis/password                     the password's hash\n"
    "  share/vortamis/Rider.mid beside the program's bin      the default tune\n"
    "\n"
    "See vortamis(6).\n";

}  // namespace

std::optional<std::string> InfoSwitchText(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return std::nullopt;
  if (arguments[0] == "--help") return std::string(kUsage);
  if (arguments[0] == "--version") return std::string("vortamis ") + VORTAMIS_VERSION + "\n";
  return std::nullopt;
}

}  // namespace vortamis
