#include "png_file.h"

#include <zlib.h>

#include <stdexcept>
#include <string_view>

namespace vortamis {
namespace {

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

// The length counts the data alone, while the checksum covers type and data, so start is taken
// after the length is written. An empty chunk still gets a length of 0 and a checksum over its
// type.
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type,
              const std::vector<std::uint8_t>& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, static_cast<std::uint32_t>(
                        crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

std::vector<std::uint8_t> Compressed(const std::vector<std::uint8_t>& data) {
  // compressBound gives the worst case; compress2 then overwrites size with the bytes really used,
  // and the resize drops the rest.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9) != Z_OK) {
    throw std::runtime_error("zlib cannot compress the picture");
  }
  out.resize(size);
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePngFile(const RgbPicture& picture) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBigEndian(header, static_cast<std::uint32_t>(picture.width));
  PutBigEndian(header, static_cast<std::uint32_t>(picture.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  PutChunk(out, "IHDR", header);

  std::vector<std::uint8_t> rows;
  rows.reserve(static_cast<std::size_t>(picture.height) * (1 + 4 * picture.width));
  for (std::int32_t y = 0; y < picture.height; ++y) {
    // Each row takes 1 + 4 * width bytes because of this leading byte.
    rows.push_back(0);  // no filter
    for (std::int32_t x = 0; x < picture.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * picture.width + x;
      rows.insert(rows.end(), {picture.rgb[3 * i], picture.rgb[3 * i + 1], picture.rgb[3 * i + 2],
                               picture.alpha.empty() ? std::uint8_t{255} : picture.alpha[i]});
    }
  }
  PutChunk(out, "IDAT", Compressed(rows));
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace vortamis
