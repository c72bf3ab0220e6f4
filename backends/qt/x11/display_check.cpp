#include "backends/qt/x11/display_check.h"

#include <cstdlib>

#include <xcb/xcb.h>

namespace vortamis {
namespace {

// The value after `option` (or its "--" form) among the arguments, if given.
std::optional<std::string> OptionValue(const std::vector<std::string>& arguments,
                                       const std::string& option) {
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == option || arguments[i] == "-" + option) return arguments[i + 1];
  }
  return std::nullopt;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// X11 unless another platform is named; a list with a fallback lets Qt go on without X11.
bool UsesX11(const std::string& platform) {
  if (platform.empty()) return true;
  if (platform.find(';') != std::string::npos) return false;
  return platform.substr(0, platform.find(':')) == "xcb";
}

}  // namespace

std::string RequestedQtPlatform(const std::vector<std::string>& arguments) {
  return OptionValue(arguments, "-platform").value_or(Environment("QT_QPA_PLATFORM"));
}

std::optional<std::string> X11DisplayProblem(const std::vector<std::string>& arguments) {
  if (!UsesX11(RequestedQtPlatform(arguments))) return std::nullopt;
  const std::string display = OptionValue(arguments, "-display").value_or(Environment("DISPLAY"));
  xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
  const bool opens = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (opens) return std::nullopt;
  return display.empty() ? "no X display could be opened (DISPLAY is not set)"
                         : "no X display could be opened at \"" + display + "\"";
}

}  // namespace vortamis
