/*
 * Asks the platform for its version, for registry values and for windows by caption, and turns the
 * answers into plain values. GetRegValue does the most: it opens the key, reads at most 255 bytes,
 * renders them as text according to their type and closes the key. A failed open or query yields
 * empty text.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "system/module1.h"

namespace vortamis {
namespace {

constexpr std::uint32_t kValueBufferSize = 255;

bool IsPredefinedRoot(RegKeyHandle root) {
  const auto value = static_cast<std::int32_t>(root);
  return value >= static_cast<std::int32_t>(HKEY_CLASSES_ROOT) &&
         value <= static_cast<std::int32_t>(HKEY_DYN_DATA);
}

// The number formatted with the pattern "000": at least three digits.
std::string FormatThreeDigits(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%03.0f", std::nearbyint(static_cast<double>(value)));
  return text;
}

std::string DwordText(const std::array<std::uint8_t, kValueBufferSize>& data) {
  const std::int32_t c1 = data[0];
  const std::int32_t c2 = data[1];
  const std::int32_t c3 = data[2];
  // Held as double because a top byte of 128 or more times 16777216 would overflow int32.
  const double c4 = data[3];
  const std::int32_t low = c2 * 256 + c1 + c3 * 65536;
  const auto value = static_cast<float>(c4 * 16777216.0 + low);
  return FormatThreeDigits(value);
}

// The first size - 1 characters; data of size 0 gives empty text.
std::string Cut(const std::string& text, std::uint32_t size) {
  if (size == 0) return {};
  return text.substr(0, size - 1);
}

}  // namespace

void Module1::ReadPlatformId() {
  // The call reads this field to learn which record layout it is given, so it is set first.
  version_info_.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
  os_.GetVersionExA(version_info_);
  PlatformId = static_cast<std::int32_t>(version_info_.dwPlatformId);
}

std::string Module1::GetRegValue(RegKeyHandle root, const std::string& sub_key,
                                 const std::string& value_name) {
  if (!IsPredefinedRoot(root)) return {};
  RegKeyHandle key = 0;
  if (os_.RegOpenKeyExA(root, sub_key, 0, KEY_READ, key) != ERROR_SUCCESS) return {};

  std::array<std::uint8_t, kValueBufferSize> data;
  data.fill(' ');
  std::uint32_t size = kValueBufferSize;
  std::uint32_t type = 0;
  std::string result;
  if (os_.RegQueryValueExA(key, value_name, type, data.data(), size) == ERROR_SUCCESS) {
    if (type == REG_DWORD) {
      // A DWORD's size is 4, so three characters stay: bytes 1, 0, 0, 0 give "001".
      result = Cut(DwordText(data), size);
    } else {
      // For text stored with its closing NUL, the size counts that NUL and Cut drops it: "1" has
      // size 2.
      result = Cut(std::string(data.begin(), data.begin() + std::min(size, kValueBufferSize)),
                   size);
    }
  }
  os_.RegCloseKey(key);
  return result;
}

std::int16_t Module1::CaptionIsFree(const std::string& caption) {
  return os_.FindWindowA(nullptr, caption.c_str()) == 0 ? kTrue : kFalse;
}

}  // namespace vortamis
