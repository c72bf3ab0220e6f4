#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backends/qt/settings/data_folder.h"
#include "tiny_midi.h"

namespace vortamis {
namespace {

using testing::TempFolder;

// An installed program finds its data folder from its bin folder; anywhere else the
// program's own folder holds the tune.
TEST(ProgramDataFolder, TheInstalledDataFolderWhereThereIsOneElseTheProgramsFolder) {
  TempFolder root;
  const std::filesystem::path installed_bin = root.Path() / "prefix" / "bin";
  const std::filesystem::path installed_data =
      (installed_bin / VORTAMIS_DATA_FROM_PROGRAM).lexically_normal();
  std::filesystem::create_directories(installed_bin);
  std::filesystem::create_directories(installed_data);
  const std::filesystem::path build_tree = root.Path() / "build" / "backends" / "qt";
  std::filesystem::create_directories(build_tree);
  // Where the data folder would be, a file of that name: no data folder.
  const std::filesystem::path odd_bin = root.Path() / "odd" / "bin";
  const std::filesystem::path odd_data = (odd_bin / VORTAMIS_DATA_FROM_PROGRAM).lexically_normal();
  std::filesystem::create_directories(odd_bin);
  std::filesystem::create_directories(odd_data.parent_path());
  std::ofstream(odd_data) << "not a folder";

  const struct {
    const char* what;
    std::filesystem::path program_folder;
    std::filesystem::path data_folder;
  } cases[] = {
      {"an installed program", installed_bin, installed_data},
      {"an installed program named with a trailing separator", installed_bin / "", installed_data},
      {"a program in the build tree", build_tree, build_tree},
      {"a file where the data folder would be", odd_bin, odd_bin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ProgramDataFolder(c.program_folder.string()), c.data_folder.string());
  }
}

}  // namespace
}  // namespace vortamis
