#pragma once

#include <string>
#include <vector>

namespace vortamis {

// The command-line text that follows the program's path: the arguments joined by blanks.
std::string CommandLineOf(const std::vector<std::string>& arguments);
// The switch of a command line: its first two characters upper-cased, "/C" when empty.
std::string ReadSwitch(const std::string& command_line);
// Every switch but the dialogs' and the preview's starts the full-screen run.
bool StartsFullScreenRun(const std::string& switch_text);

}  // namespace vortamis
