#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vortamis {

// The platform Qt will be asked for: the -platform argument, else QT_QPA_PLATFORM; empty
// when neither names one.
std::string RequestedQtPlatform(const std::vector<std::string>& arguments);

// Qt's X11 platform ends the process with a core dump when no display opens; this asks
// first, for the platform and display Qt would take (the -platform and -display arguments,
// else QT_QPA_PLATFORM and DISPLAY). Nothing when Qt will not use X11 or the display opens;
// otherwise what to tell the user.
std::optional<std::string> X11DisplayProblem(const std::vector<std::string>& arguments);

}  // namespace vortamis
