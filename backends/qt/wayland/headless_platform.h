#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vortamis {

// What to tell the user when `platform` (a Qt platform list, as QT_QPA_PLATFORM takes it)
// starts with one that puts no window on any screen: a saver on it would cover nothing and
// take no key. Nothing for the others, and for none named.
std::optional<std::string> HeadlessPlatformProblem(std::string_view platform);

// The same for the platform this command line would run on, asked only of a full-screen
// run (a dialog or the preview may well run headless). `arguments`: the command line
// without the program's path.
std::optional<std::string> FullScreenPlatformProblem(const std::vector<std::string>& arguments);

}  // namespace vortamis
