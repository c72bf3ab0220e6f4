/*
 * Turns pictures into the bytes of a Windows icon file, working wholly in memory. EncodeImage
 * makes each picture an 8-bit bitmap with its own palette and a one-bit mask. EncodeIcoFile
 * encodes them all first, because the directory that opens the file must state each image's size
 * and offset, and then appends the image bytes in the same order.
 */
#include "resources/ico_file.h"

#include <algorithm>
#include <array>

namespace vortamis {
namespace {

constexpr std::size_t kPaletteSize = 256;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// One image of an icon file: its header, palette, colour rows and mask rows.
struct IcoImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> bytes;
};

IcoImage EncodeImage(const RgbPicture& picture) {
  const auto width = static_cast<std::uint32_t>(picture.width);
  const auto height = static_cast<std::uint32_t>(picture.height);
  // An empty alpha counts as opaque; otherwise only 0 is transparent, since the mask has one bit
  // per pixel and an opacity of 1 is as solid as 255.
  auto opaque = [&](std::uint32_t x, std::uint32_t y) {
    return picture.alpha.empty() || picture.alpha[y * width + x] != 0;
  };

  // The palette: black first (the transparent ground), then each colour as it appears.
  std::vector<std::array<std::uint8_t, 3>> palette{{0, 0, 0}};
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height, 0);
  for (std::uint32_t i = 0; i < width * height; ++i) {
    if (!opaque(i % width, i / width)) continue;
    const std::array<std::uint8_t, 3> rgb{picture.rgb[3 * i], picture.rgb[3 * i + 1],
                                          picture.rgb[3 * i + 2]};
    auto found = std::find(palette.begin(), palette.end(), rgb);
    // Black holds entry 0, so 255 further colours fit. A new colour met after that falls back to
    // index 0 and shows as black.
    if (found == palette.end() && palette.size() < kPaletteSize) {
      palette.push_back(rgb);
      found = palette.end() - 1;
    }
    indices[i] = static_cast<std::uint8_t>(found == palette.end() ? 0 : found - palette.begin());
  }

  // Both kinds of row are padded to a multiple of 4 bytes: a width of 48 gives 48 colour bytes and
  // 8 mask bytes, a width of 16 gives 16 and 4.
  const std::uint32_t xor_row = (width + 3) / 4 * 4;
  const std::uint32_t and_row = (width + 31) / 32 * 4;
  IcoImage image{width, height, {}};
  std::vector<std::uint8_t>& out = image.bytes;
  Put32(out, 40);
  Put32(out, width);
  Put32(out, height * 2);  // the colour rows and the mask rows
  Put16(out, 1);
  Put16(out, 8);
  Put32(out, 0);  // uncompressed
  Put32(out, (xor_row + and_row) * height);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, kPaletteSize);
  Put32(out, 0);
  // The header announces 256 entries, so that many are written, in blue, green, red order; unused
  // ones repeat black.
  for (std::size_t i = 0; i < kPaletteSize; ++i) {
    const std::array<std::uint8_t, 3> rgb = i < palette.size() ? palette[i] : palette[0];
    out.insert(out.end(), {rgb[2], rgb[1], rgb[0], 0});
  }
  for (std::uint32_t row = height; row-- > 0;) {  // bottom row first
    for (std::uint32_t x = 0; x < xor_row; ++x) out.push_back(x < width ? indices[row * width + x] : 0);
  }
  for (std::uint32_t row = height; row-- > 0;) {
    for (std::uint32_t byte = 0; byte < and_row; ++byte) {
      std::uint8_t bits = 0;
      for (std::uint32_t bit = 0; bit < 8; ++bit) {
        const std::uint32_t x = byte * 8 + bit;
        // A set bit hides the pixel, the highest bit being the leftmost; padding columns beyond
        // the width are set too.
        if (x >= width || !opaque(x, row)) bits = static_cast<std::uint8_t>(bits | (0x80 >> bit));
      }
      out.push_back(bits);
    }
  }
  return image;
}

}  // namespace

std::vector<std::uint8_t> EncodeIcoFile(const std::vector<RgbPicture>& pictures) {
  std::vector<IcoImage> images;
  for (const RgbPicture& picture : pictures) images.push_back(EncodeImage(picture));

  std::vector<std::uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // an icon
  Put16(out, static_cast<std::uint32_t>(images.size()));
  // Images start after the 6-byte header and 16 bytes per directory entry: three images put the
  // first at 54. A 16 x 16 image takes 40 + 1024 + 320 = 1384 bytes, so the one after it would
  // start at 1438.
  auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const IcoImage& image : images) {
    out.push_back(static_cast<std::uint8_t>(image.width));  // 256 would be written as 0
    out.push_back(static_cast<std::uint8_t>(image.height));
    out.push_back(0);  // 256 colours
    out.push_back(0);
    Put16(out, 1);  // planes
    Put16(out, 8);  // bits per pixel
    Put32(out, static_cast<std::uint32_t>(image.bytes.size()));
    Put32(out, offset);  // where the image starts
    offset += static_cast<std::uint32_t>(image.bytes.size());
  }
  for (const IcoImage& image : images) {
    out.insert(out.end(), image.bytes.begin(), image.bytes.end());
  }
  return out;
}

std::vector<std::uint8_t> EncodeIcoFile(const RgbPicture& picture) {
  return EncodeIcoFile(std::vector<RgbPicture>{picture});
}

}  // namespace vortamis
