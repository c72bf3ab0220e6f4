// Reads the spider scene off a screenshot of the saver on a 1920 x 1080 screen: where the
// spider hangs, whether its cross and thread show, and a checksum of the clock strip.
// Usage: scene_probe SCREEN.ppm   prints "spider_x=N cross=0|1 thread=0|1 clock=HASH"
#include <cstdio>
#include <cstdlib>

#include "ppm_picture.h"

namespace {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

struct Rgb {
  int r, g, b;
};

bool Near(const unsigned char* pixel, Rgb colour) {
  return std::abs(pixel[0] - colour.r) <= 12 && std::abs(pixel[1] - colour.g) <= 12 &&
         std::abs(pixel[2] - colour.b) <= 12;
}

}  // namespace

int main(int argc, char** argv) {
  Picture screen;
  if (argc != 2 || !ReadPpm(argv[1], screen)) {
    std::fprintf(stderr, "usage: %s SCREEN.ppm\n", argv[0]);
    return 2;
  }
  const double scale = std::min(static_cast<double>(screen.width) / kPictureWidth,
                                static_cast<double>(screen.height) / kPictureHeight);
  const double left = (screen.width - kPictureWidth * scale) / 2;
  const double top = (screen.height - kPictureHeight * scale) / 2;
  auto at = [&](int x, int y) {
    return screen.At(static_cast<int>(left + (x + 0.5) * scale),
                     static_cast<int>(top + (y + 0.5) * scale));
  };
  const Rgb brown{160, 72, 0};
  const Rgb grey{196, 196, 196};
  const Rgb white{255, 255, 255};
  const Rgb yellow{255, 255, 0};

  // Row 400 runs through the middle of the body, clear of legs, eyes and cross, and column
  // 300 lies on it wherever the spider swings: the brown run there is centred on SX + 300.
  if (!Near(at(300, 400), brown)) {
    std::printf("spider_x=none cross=0 thread=0 clock=0\n");
    return 1;
  }
  int first = 300;
  int last = 300;
  while (first > 0 && Near(at(first - 1, 400), brown)) --first;
  while (last < kPictureWidth - 1 && Near(at(last + 1, 400), brown)) ++last;
  const int spider_x = (first + last + 1) / 2 - 300;
  const bool cross = Near(at(spider_x + 300, 394), grey) && Near(at(spider_x + 296, 393), grey);
  // Just below the anchor the thread is within a pixel of column 300.
  bool thread = false;
  for (int x = 299; x <= 301; ++x) thread = thread || Near(at(x, 203), white);
  unsigned long clock = 0;
  for (int y = 450; y < 470; ++y) {
    for (int x = 545; x < 640; ++x) clock = clock * 31 + (Near(at(x, y), yellow) ? 1 : 0);
  }
  std::printf("spider_x=%d cross=%d thread=%d clock=%lu\n", spider_x, cross ? 1 : 0,
              thread ? 1 : 0, clock);
  return 0;
}
