#include "backends/qt/wayland/headless_platform.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "app/switches.h"
#include "backends/qt/x11/display_check.h"

namespace vortamis {
namespace {

// Qt's platforms that paint into memory only.
constexpr std::array<std::string_view, 3> kHeadlessPlatforms{"offscreen", "minimal", "minimalegl"};

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::optional<std::string> HeadlessPlatformProblem(std::string_view platform) {
  // Qt takes the first platform of the list that loads, and these always load; the name
  // may carry options after a colon.
  const std::string_view first = platform.substr(0, platform.find(';'));
  const std::string_view name = first.substr(0, first.find(':'));
  const bool headless =
      std::any_of(kHeadlessPlatforms.begin(), kHeadlessPlatforms.end(),
                  [name](std::string_view known) { return SameName(name, known); });
  if (!headless) return std::nullopt;
  return "the Qt platform \"" + std::string(name) +
         "\" shows no window on the screen, so the saver would cover nothing: start it without "
         "QT_QPA_PLATFORM or -platform, or with xcb or wayland";
}

std::optional<std::string> FullScreenPlatformProblem(const std::vector<std::string>& arguments) {
  if (!StartsFullScreenRun(ReadSwitch(CommandLineOf(arguments)))) return std::nullopt;
  return HeadlessPlatformProblem(RequestedQtPlatform(arguments));
}

}  // namespace vortamis
