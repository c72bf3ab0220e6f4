// Writes the program's icon as a file: an .ico for the Windows resources (16, 32 and 48
// pixels), or an .xpm for the desktop's icon theme.
//   build/linux/tools/vortamis_write_icon resources/vortamis.ico
//   build/linux/tools/vortamis_write_icon vortamis.xpm
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "resources/ico_file.h"
#include "resources/icons.h"
#include "resources/xpm_file.h"

int main(int argc, char** argv) {
  const std::string path = argc == 2 ? argv[1] : "";
  const bool xpm = path.size() > 4 && path.substr(path.size() - 4) == ".xpm";
  const bool ico = path.size() > 4 && path.substr(path.size() - 4) == ".ico";
  if (!xpm && !ico) {
    std::fprintf(stderr, "usage: %s OUTPUT.ico|OUTPUT.xpm\n", argv[0]);
    return 2;
  }
  const vortamis::RgbPicture icon = vortamis::RenderApplicationIcon();
  std::ofstream out(path, std::ios::binary);
  if (xpm) {
    out << vortamis::EncodeXpmFile(icon, "vortamis");
  } else {
    std::vector<vortamis::RgbPicture> sizes;
    for (const std::int32_t size_px : vortamis::kIconFileSizesPx) {
      sizes.push_back(vortamis::RenderApplicationIcon(size_px));
    }
    const auto bytes = vortamis::EncodeIcoFile(sizes);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
    return 1;
  }
  return 0;
}
