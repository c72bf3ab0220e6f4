// The registry calls of Win32Os.
#include <algorithm>
#include <cstring>
#include <vector>

#include "backends/win32/display/text.h"
#include "backends/win32/win32_os.h"

namespace vortamis {
namespace {

// Key handles travel through the contract as 32-bit numbers, which holds on this target.
static_assert(sizeof(HKEY) == sizeof(RegKeyHandle));

HKEY ToHkey(RegKeyHandle key) { return reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(key)); }
RegKeyHandle FromHkey(HKEY key) {
  return static_cast<RegKeyHandle>(reinterpret_cast<std::uintptr_t>(key));
}

// The wide registry calls return these types as UTF-16, so they need converting; other types, such
// as REG_DWORD, are passed on byte for byte.
bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Stored UTF-16 text as UTF-8 bytes, unit for unit, the terminating zero included when it
// was stored: the byte count then plays the part the ANSI size plays.
std::vector<std::uint8_t> TextBytes(const std::vector<BYTE>& stored) {
  // Whole units only: an odd last byte is dropped, so 7 bytes give 3 units. "Hi" stored with its
  // zero is 6 bytes, 3 units, and comes out as 3 UTF-8 bytes.
  std::wstring wide(stored.size() / sizeof(wchar_t), L'\0');
  std::memcpy(wide.data(), stored.data(), wide.size() * sizeof(wchar_t));
  const std::string utf8 = WideToUtf8(wide);
  return std::vector<std::uint8_t>(utf8.begin(), utf8.end());
}

}  // namespace

std::int32_t Win32Os::RegOpenKeyExA(RegKeyHandle root, const std::string& sub_key,
                                    std::uint32_t options, std::uint32_t desired_access,
                                    RegKeyHandle& result) {
  HKEY opened = nullptr;
  const LONG status =
      ::RegOpenKeyExW(ToHkey(root), Utf8ToWide(sub_key).c_str(), options, desired_access, &opened);
  // On failure the caller's handle is left alone and the error code alone tells the story.
  if (status == ERROR_SUCCESS) result = FromHkey(opened);
  return status;
}

// The value is read in full before the caller's buffer is looked at, because the size to report is
// that of the converted text, which the registry doesn't know.
std::int32_t Win32Os::RegQueryValueExA(RegKeyHandle key, const std::string& value_name,
                                       std::uint32_t& type, std::uint8_t* data,
                                       std::uint32_t& size) {
  const std::wstring name = Utf8ToWide(value_name);
  DWORD value_type = 0;
  DWORD stored_size = 0;
  // With no buffer given, this call only reports the stored size.
  LONG status = ::RegQueryValueExW(ToHkey(key), name.c_str(), nullptr, &value_type, nullptr,
                                   &stored_size);
  if (status != ERROR_SUCCESS) return status;
  std::vector<BYTE> stored(stored_size);
  status = ::RegQueryValueExW(ToHkey(key), name.c_str(), nullptr, &value_type, stored.data(),
                              &stored_size);
  if (status != ERROR_SUCCESS) return status;
  // The second call sets the count actually written, which may be smaller if the value changed in
  // between.
  stored.resize(stored_size);

  const std::vector<std::uint8_t> bytes =
      IsText(value_type) ? TextBytes(stored) : std::vector<std::uint8_t>(stored.begin(), stored.end());
  // Set before the room is checked, so the caller learns the type even with ERROR_MORE_DATA.
  type = value_type;
  const auto needed = static_cast<std::uint32_t>(bytes.size());
  // For "Hi" with its zero and size 2, size becomes 3 and data is not written, so the caller can
  // retry with enough room.
  if (data != nullptr && needed > size) {
    size = needed;
    return ERROR_MORE_DATA;
  }
  if (data != nullptr) std::copy(bytes.begin(), bytes.end(), data);
  size = needed;
  return ERROR_SUCCESS;
}

std::int32_t Win32Os::RegCloseKey(RegKeyHandle key) { return ::RegCloseKey(ToHkey(key)); }

}  // namespace vortamis
