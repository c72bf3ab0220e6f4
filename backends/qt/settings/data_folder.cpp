#include "backends/qt/settings/data_folder.h"

#include <filesystem>
#include <system_error>

namespace vortamis {

std::string ProgramDataFolder(const std::string& program_folder) {
  const std::filesystem::path program(program_folder);
  // Written as the install lays it out: "../share/vortamis" from "bin".
  const std::filesystem::path installed = (program / VORTAMIS_DATA_FROM_PROGRAM).lexically_normal();
  std::error_code error;
  if (!std::filesystem::is_directory(installed, error)) return program_folder;
  std::string folder = installed.string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace vortamis
