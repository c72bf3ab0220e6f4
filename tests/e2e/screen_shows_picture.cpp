// Tells whether a screenshot shows a 640 x 480 picture scaled into the screen with its
// aspect kept and black bars. Each picture pixel is read at the centre of its scaled
// block, so the rounding at the block edges does not matter.
// Usage: screen_shows_picture SCREEN.ppm PICTURE.ppm [IGNORED x,y,w,h (picture pixels)]...
#include "ppm_picture.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {


struct Area {
  int x, y, w, h;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

bool Near(const unsigned char* a, const unsigned char* b) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(a[i] - b[i]) > 8) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Picture screen;
  Picture picture;
  if (argc < 3 || !ReadPpm(argv[1], screen) || !ReadPpm(argv[2], picture)) {
    std::fprintf(stderr, "usage: %s SCREEN.ppm PICTURE.ppm [x,y,w,h]...\n", argv[0]);
    return 2;
  }
  std::vector<Area> ignored;
  for (int i = 3; i < argc; ++i) {
    Area area{};
    if (std::sscanf(argv[i], "%d,%d,%d,%d", &area.x, &area.y, &area.w, &area.h) == 4) ignored.push_back(area);
  }
  // The largest scale that fits both ways; the picture centred.
  const double scale = std::min(static_cast<double>(screen.width) / picture.width,
                                static_cast<double>(screen.height) / picture.height);
  const double left = (screen.width - picture.width * scale) / 2;
  const double top = (screen.height - picture.height * scale) / 2;
  const unsigned char black[3] = {0, 0, 0};

  long mismatches = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      bool skip = false;
      for (const Area& area : ignored) skip = skip || area.Contains(x, y);
      if (skip) continue;
      const int sx = static_cast<int>(left + (x + 0.5) * scale);
      const int sy = static_cast<int>(top + (y + 0.5) * scale);
      if (!Near(screen.At(sx, sy), picture.At(x, y))) {
        if (mismatches++ < 5) std::fprintf(stderr, "picture pixel %d,%d differs\n", x, y);
      }
    }
  }
  long bar_pixels = 0;
  for (int y = 0; y < screen.height; y += 7) {
    for (int x = 0; x < screen.width; x += 3) {
      const bool in_picture = x >= left && x < left + picture.width * scale && y >= top &&
                              y < top + picture.height * scale;
      if (!in_picture && !Near(screen.At(x, y), black)) ++bar_pixels;
    }
  }
  std::printf("%ld picture pixels differ, %ld bar pixels are not black\n", mismatches, bar_pixels);
  return mismatches == 0 && bar_pixels == 0 ? 0 : 1;
}
