#pragma once

#include <string_view>

namespace vortamis {

// What follows the program's path and the blanks after it in a process command line. The
// path is quoted or ends at the first blank, as the platform's own start-up code reads it.
std::wstring_view ArgumentsAfterProgramPath(std::wstring_view command_line);

}  // namespace vortamis
