/*
 * Writes a picture as the C source text of an XPM image, with one character per pixel. A first
 * pass names each pixel's colour and collects the distinct names; characters are assigned only
 * then, and a second pass writes the rows with them. The map is sorted by name, so the same
 * picture gives the same text.
 */
#include "resources/xpm_file.h"

#include <cstdio>
#include <map>
#include <vector>

namespace vortamis {

std::string EncodeXpmFile(const RgbPicture& picture, const std::string& name) {
  const auto count = static_cast<std::size_t>(picture.width) * picture.height;
  std::map<std::string, char> symbols;  // colour -> one character
  std::vector<std::string> colours(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The seven characters of "#RRGGBB" and the closing zero fill the buffer exactly.
    char colour[8] = "None";
    if (picture.alpha.empty() || picture.alpha[i] != 0) {
      std::snprintf(colour, sizeof colour, "#%02X%02X%02X", picture.rgb[3 * i],
                    picture.rgb[3 * i + 1], picture.rgb[3 * i + 2]);
    }
    colours[i] = colour;
    symbols.emplace(colour, '\0');
  }
  char next = 'a';
  // Up to 30 colours take 'a' to '~', none of which needs escaping in a C string.
  for (auto& [colour, symbol] : symbols) symbol = next++;

  std::string out = "/* XPM */\nstatic char *" + name + "[] = {\n";
  out += "\"" + std::to_string(picture.width) + " " + std::to_string(picture.height) + " " +
         std::to_string(symbols.size()) + " 1\",\n";
  for (const auto& [colour, symbol] : symbols) out += std::string("\"") + symbol + " c " + colour + "\",\n";
  for (std::int32_t y = 0; y < picture.height; ++y) {
    out += "\"";
    for (std::int32_t x = 0; x < picture.width; ++x) {
      out += symbols[colours[static_cast<std::size_t>(y) * picture.width + x]];
    }
    out += y + 1 < picture.height ? "\",\n" : "\"\n";
  }
  out += "};\n";
  return out;
}

}  // namespace vortamis
