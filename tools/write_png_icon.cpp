// Writes the desktop's icon as a PNG of SIZE x SIZE pixels for its hicolor icon theme,
// drawn at that size from the scene's spider.
//   build/linux/tools/vortamis_write_png_icon 128 vortamis.png
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>

#include "png_file.h"
#include "resources/desktop_icon.h"

int main(int argc, char** argv) {
  int size_px = 0;
  const std::string size = argc == 3 ? argv[1] : "";
  const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), size_px);
  if (argc != 3 || error != std::errc() || end != size.data() + size.size() || size_px < 1 ||
      size_px > 1024) {
    std::fprintf(stderr, "usage: %s SIZE OUTPUT.png\n", argv[0]);
    return 2;
  }
  const vortamis::RgbPicture icon = vortamis::RenderDesktopIcon(size_px);
  const auto bytes = vortamis::EncodePngFile(icon);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
