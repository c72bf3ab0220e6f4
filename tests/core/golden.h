/*
 * Turns what a display or a surface holds into an RGB picture and compares it with one stored as a
 * PPM file. Both ways of making a picture go through one template, which asks for the pixels row
 * by row. A file that cannot be read gives an empty picture, so a missing golden fails the
 * comparison instead of stopping the test.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "backends/null/null_display.h"
#include "platform/rgb_picture.h"

namespace vortamis::testing {

// Golden pictures are kept as binary PPM files under tests/data/.
using Picture = RgbPicture;

template <typename PixelAt>
Picture ToPicture(int width, int height, PixelFormat format, PixelAt pixel_at) {
  Picture picture{width, height, {}, {}};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::int32_t color = PixelToColor(pixel_at(x, y), format);
      // Red is the low byte of the colour and blue the third, so pushing from the low end gives
      // the R, G, B order that PPM stores.
      picture.rgb.push_back(static_cast<std::uint8_t>(color & 0xFF));
      picture.rgb.push_back(static_cast<std::uint8_t>((color >> 8) & 0xFF));
      picture.rgb.push_back(static_cast<std::uint8_t>((color >> 16) & 0xFF));
    }
  }
  return picture;
}

inline Picture ShownPicture(const NullDisplay& display) {
  return ToPicture(display.shown_width, display.shown_height, display.format,
                   [&](int x, int y) { return display.ShownPixel(x, y); });
}

inline Picture ToPicture(const PixelBuffer& pixels) {
  return ToPicture(pixels.width, pixels.height, pixels.format,
                   [&](int x, int y) { return pixels.Row(y)[x]; });
}

inline std::string GoldenPath(const std::string& name) {
  return std::string(VORTAMIS_TEST_DATA) + "/" + name + ".ppm";
}

inline void WritePpm(const std::string& path, const Picture& picture) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(picture.rgb.data()),
            static_cast<std::streamsize>(picture.rgb.size()));
}

inline Picture ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max_value = 0;
  Picture picture;
  in >> magic >> picture.width >> picture.height >> max_value;
  // Reading the number stops before the single whitespace that ends the header; left there, it
  // would shift the pixels by one byte.
  in.get();
  if (magic != "P6" || max_value != 255) return Picture{};
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  in.read(reinterpret_cast<char*>(picture.rgb.data()),
          static_cast<std::streamsize>(picture.rgb.size()));
  // A file with too few pixel bytes sets the stream's fail state and counts as unreadable.
  return in ? picture : Picture{};
}

// Compares with the stored golden image; VORTAMIS_UPDATE_GOLDEN=1 rewrites it instead.
inline bool MatchesGolden(const Picture& picture, const std::string& name) {
  const std::string path = GoldenPath(name);
  // In this mode nothing is compared, so the test passes whatever was drawn.
  if (const char* update = std::getenv("VORTAMIS_UPDATE_GOLDEN"); update && *update == '1') {
    WritePpm(path, picture);
    return true;
  }
  return ReadPpm(path) == picture;
}

}  // namespace vortamis::testing
