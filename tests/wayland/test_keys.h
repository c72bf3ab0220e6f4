#pragma once

// The evdev keys that type the characters the tests use, and a few named keys.
#include <linux/input-event-codes.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace test_keys {

// The key for a digit or a letter, and whether Shift goes with it.
inline bool KeyOf(char c, std::uint32_t& key, bool& shift) {
  const char* const rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
  const std::uint32_t first[] = {KEY_1, KEY_Q, KEY_A, KEY_Z};
  shift = c >= 'A' && c <= 'Z';
  const char lower = shift ? static_cast<char>(c - 'A' + 'a') : c;
  for (int row = 0; row < 4; ++row) {
    if (const char* at = std::strchr(rows[row], lower); at && lower != '\0') {
      key = first[row] + static_cast<std::uint32_t>(at - rows[row]);
      return true;
    }
  }
  return false;
}

inline bool NamedKey(const std::string& name, std::uint32_t& key) {
  const struct {
    const char* name;
    std::uint32_t key;
  } keys[] = {{"enter", KEY_ENTER},         {"escape", KEY_ESC}, {"left", KEY_LEFT},
              {"shift", KEY_LEFTSHIFT}, {"backspace", KEY_BACKSPACE}};
  for (const auto& named : keys) {
    if (name == named.name) {
      key = named.key;
      return true;
    }
  }
  return false;
}

}  // namespace test_keys
