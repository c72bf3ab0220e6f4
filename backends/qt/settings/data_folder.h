#pragma once

#include <string>

namespace vortamis {

// The folder of the program's own data, where its default tune is: for an installed
// program the data folder that the install put beside its bin folder, found from the
// program's folder; where there is none (the build tree, a program copied elsewhere), the
// program's folder itself. Without a trailing separator.
std::string ProgramDataFolder(const std::string& program_folder);

}  // namespace vortamis
