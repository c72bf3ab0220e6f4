#include "null_os.h"

#include <algorithm>
#include <cstring>

namespace vortamis {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

}  // namespace

std::int32_t NullOs::ShowCursor(bool show) {
  ++show_cursor_calls;
  cursor_count += show ? 1 : -1;
  return cursor_count;
}

bool NullOs::SetWindowPos(WindowHandle window, WindowHandle insert_after, std::int32_t,
                          std::int32_t, std::int32_t, std::int32_t, std::uint32_t flags) {
  window_pos_calls.push_back({window, insert_after, flags});
  return true;
}

bool NullOs::SystemParametersInfoA(std::uint32_t action, std::uint32_t param, void*,
                                   std::uint32_t) {
  spi_calls.push_back({action, param});
  if (action == SPI_SETSCREENSAVERRUNNING) screensaver_running = param != 0;
  return true;
}

WindowHandle NullOs::FindWindowA(const char* /*class_name*/, const char* window_name) {
  if (window_name == nullptr) return 0;
  const std::string wanted = Lower(window_name);
  auto windows = windows_();
  windows.insert(windows.end(), foreign_windows_.begin(), foreign_windows_.end());
  for (const auto& [handle, caption] : windows) {
    if (Lower(caption) == wanted) return handle;
  }
  return 0;
}

bool NullOs::GetVersionExA(OSVERSIONINFOA& info) {
  if (version_fails || info.dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return false;
  info.dwPlatformId = platform_id;
  return true;
}

std::string NullOs::KeyPath(RegKeyHandle root, const std::string& key) {
  return std::to_string(root) + "\\" + Lower(key);
}

std::int32_t NullOs::RegOpenKeyExA(RegKeyHandle root, const std::string& sub_key,
                                   std::uint32_t, std::uint32_t, RegKeyHandle& result) {
  ++reg_opens;
  const std::string path = KeyPath(root, sub_key);
  if (!registry_.contains(path)) return ERROR_FILE_NOT_FOUND;
  result = next_key_++;
  open_keys_[result] = path;
  return ERROR_SUCCESS;
}

std::int32_t NullOs::RegQueryValueExA(RegKeyHandle key, const std::string& value_name,
                                      std::uint32_t& type, std::uint8_t* data,
                                      std::uint32_t& size) {
  ++reg_queries;
  const auto open = open_keys_.find(key);
  if (open == open_keys_.end()) return 6;  // ERROR_INVALID_HANDLE
  const auto& values = registry_[open->second];
  const auto value = values.find(Lower(value_name));
  if (value == values.end()) return ERROR_FILE_NOT_FOUND;
  const auto stored = static_cast<std::uint32_t>(value->second.data.size());
  type = value->second.type;
  if (stored > size) {
    size = stored;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, value->second.data.data(), stored);
  size = stored;
  return ERROR_SUCCESS;
}

std::int32_t NullOs::RegCloseKey(RegKeyHandle key) {
  reg_closes.push_back(key);
  return open_keys_.erase(key) == 1 ? ERROR_SUCCESS : 6;
}

std::int32_t NullOs::PwdChangePasswordA(const std::string& provider, WindowHandle owner,
                                        std::uint32_t, std::uint32_t) {
  password_changes.emplace_back(provider, owner);
  return password_change_result;
}

std::int32_t NullOs::VerifyScreenSavePwd(WindowHandle window) {
  if (!password_check_available) return OsFunctions::VerifyScreenSavePwd(window);
  ++password_checks;
  if (while_prompt_open) while_prompt_open();
  return password_check_result;
}

void NullOs::SetRegValue(RegKeyHandle root, const std::string& key, const std::string& name,
                         RegValue value) {
  registry_[KeyPath(root, key)][Lower(name)] = std::move(value);
}

void NullOs::SetRegString(RegKeyHandle root, const std::string& key, const std::string& name,
                          const std::string& text) {
  RegValue value{REG_SZ, std::vector<std::uint8_t>(text.begin(), text.end())};
  value.data.push_back(0);
  SetRegValue(root, key, name, std::move(value));
}

void NullOs::SetRegDword(RegKeyHandle root, const std::string& key, const std::string& name,
                         std::uint32_t number) {
  RegValue value{REG_DWORD, {}};
  for (int i = 0; i < 4; ++i) value.data.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
  SetRegValue(root, key, name, std::move(value));
}

void NullOs::AddForeignWindow(WindowHandle handle, const std::string& caption) {
  foreign_windows_.emplace_back(handle, caption);
}

}  // namespace vortamis
