/*
 * ReadPpm fills a Picture from the header and one block read; At then points into that buffer, so
 * resizing rgb invalidates its pointers.
 */
#pragma once

// A binary PPM picture, as the end-to-end helpers read screenshots and golden images.
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* At(int x, int y) const {
    // Rows follow each other without padding: at width 640, pixel (2, 1) starts at byte (640 + 2)
    // * 3 = 1926.
    return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  }
};

inline bool ReadPpm(const char* path, Picture& picture) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max_value = 0;
  in >> magic >> picture.width >> picture.height >> max_value;
  // Skips the single whitespace byte after the maximum value; left in, it would shift every sample
  // by one.
  in.get();
  if (!in || magic != "P6" || max_value != 255) return false;
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  in.read(reinterpret_cast<char*>(picture.rgb.data()),
          static_cast<std::streamsize>(picture.rgb.size()));
  // A file with fewer bytes than its header promises fails here, with picture already changed.
  return static_cast<bool>(in);
}
