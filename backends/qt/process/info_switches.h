#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vortamis {

// What the program prints for `--help` or `--version` when it is the only argument; nothing
// for any other command line, which keeps its meaning as a screen-saver switch.
std::optional<std::string> InfoSwitchText(const std::vector<std::string>& arguments);

}  // namespace vortamis
