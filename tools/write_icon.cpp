// Writes the program's icon file for the Windows resources:
//   build/linux/tools/vortamis_write_icon resources/vortamis.ico
#include <cstdio>
#include <fstream>

#include "resources/ico_file.h"
#include "resources/icons.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.ico\n", argv[0]);
    return 2;
  }
  const auto bytes = vortamis::EncodeIcoFile(vortamis::RenderApplicationIcon());
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
