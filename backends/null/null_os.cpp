/*
 * Imitates the operating system calls the saver makes, using tables in memory. Most calls first
 * add their name to the log, whose hook may raise before anything else changes, and then answer
 * from fields a test has set. The registry is a map from key path to values, reached through
 * handles that RegOpenKeyExA gives out and RegCloseKey withdraws. Window procedures are numbered
 * from kOwnProcedure, so that SetWindowLongA, CallWindowProcA and SendMessage can pass messages
 * along a chain of them.
 */
#include "backends/null/null_os.h"

#include <algorithm>
#include <cstring>

#include "platform/error.h"

namespace vortamis {
namespace {

// Folds only A to Z, independent of the locale; window titles, registry keys and value names all
// compare through it.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

}  // namespace

std::int32_t NullOs::ShowCursor(bool show) {
  log_.Add("ShowCursor");
  ++show_cursor_calls;
  // Returns the count after the change, which callers rely on when they loop until it reaches a
  // level.
  cursor_count += show ? 1 : -1;
  return cursor_count;
}

bool NullOs::SetWindowPos(WindowHandle window, WindowHandle insert_after, std::int32_t,
                          std::int32_t, std::int32_t, std::int32_t, std::uint32_t flags) {
  log_.Add("SetWindowPos");
  window_pos_calls.push_back({window, insert_after, flags});
  return true;
}

bool NullOs::SystemParametersInfoA(std::uint32_t action, std::uint32_t param, void*,
                                   std::uint32_t) {
  log_.Add("SystemParametersInfoA");
  spi_calls.push_back({action, param});
  if (action == SPI_SETSCREENSAVERRUNNING) screensaver_running = param != 0;
  return true;
}

WindowHandle NullOs::FindWindowA(const char* /*class_name*/, const char* window_name) {
  log_.Add("FindWindowA");
  if (window_name == nullptr) return 0;
  const std::string wanted = Lower(window_name);
  // The program's own windows are searched before the foreign ones, so with equal titles an own
  // window is found.
  auto windows = windows_();
  windows.insert(windows.end(), foreign_windows_.begin(), foreign_windows_.end());
  for (const auto& [handle, caption] : windows) {
    if (Lower(caption) == wanted) return handle;
  }
  return 0;
}

bool NullOs::GetVersionExA(OSVERSIONINFOA& info) {
  log_.Add("GetVersionExA");
  // As on Windows, the caller must fill in the structure's size before the call.
  if (version_fails || info.dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return false;
  info.dwPlatformId = platform_id;
  return true;
}

std::string NullOs::KeyPath(RegKeyHandle root, const std::string& key) {
  // Root and key make one string, such as "7\software\x" for root 7 and "Software\X".
  return std::to_string(root) + "\\" + Lower(key);
}

std::int32_t NullOs::RegOpenKeyExA(RegKeyHandle root, const std::string& sub_key,
                                   std::uint32_t, std::uint32_t, RegKeyHandle& result) {
  log_.Add("RegOpenKeyExA");
  ++reg_opens;
  const std::string path = KeyPath(root, sub_key);
  // Only keys that hold a value set through SetRegValue exist; setting one under "A\B" does not
  // make "A" open.
  if (!registry_.contains(path)) return ERROR_FILE_NOT_FOUND;
  // Each open yields a new number, so two opens of one key are closed separately.
  result = next_key_++;
  open_keys_[result] = path;
  return ERROR_SUCCESS;
}

std::int32_t NullOs::RegQueryValueExA(RegKeyHandle key, const std::string& value_name,
                                      std::uint32_t& type, std::uint8_t* data,
                                      std::uint32_t& size) {
  log_.Add("RegQueryValueExA");
  ++reg_queries;
  const auto open = open_keys_.find(key);
  if (open == open_keys_.end()) return 6;  // ERROR_INVALID_HANDLE
  const auto& values = registry_[open->second];
  const auto value = values.find(Lower(value_name));
  if (value == values.end()) return ERROR_FILE_NOT_FOUND;
  const auto stored = static_cast<std::uint32_t>(value->second.data.size());
  type = value->second.type;
  // A short buffer stays untouched and the caller learns the size needed: "abc" is stored with its
  // zero as 4 bytes, so a size of 3 returns ERROR_MORE_DATA and sets 4.
  if (stored > size) {
    size = stored;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, value->second.data.data(), stored);
  size = stored;
  return ERROR_SUCCESS;
}

std::int32_t NullOs::RegCloseKey(RegKeyHandle key) {
  log_.Add("RegCloseKey");
  // Noted before the handle is checked, so closing a handle twice shows up as two entries, the
  // second returning 6.
  reg_closes.push_back(key);
  return open_keys_.erase(key) == 1 ? ERROR_SUCCESS : 6;
}

std::int32_t NullOs::PwdChangePasswordA(const std::string& provider, WindowHandle owner,
                                        std::uint32_t, std::uint32_t) {
  log_.Add("PwdChangePasswordA");
  password_changes.emplace_back(provider, owner);
  return password_change_result;
}

std::int32_t NullOs::VerifyScreenSavePwd(WindowHandle) {
  log_.Add("VerifyScreenSavePwd");
  // An unavailable check raises before password_checks is counted.
  if (!password_check_available) {
    throw PlatformError(error_number::kUnavailable, "No VerifyScreenSavePwd here");
  }
  ++password_checks;
  // Runs inside the call, as events would while a real prompt is up. The result is read
  // afterwards, so the hook can still set it.
  if (while_prompt_open) while_prompt_open();
  return password_check_result;
}

std::int32_t NullOs::GetOpenFileNameA(OPENFILENAMEA& ofn) {
  log_.Add("GetOpenFileNameA");
  file_choosers_opened.push_back(ofn);
  return file_chooser ? file_chooser(ofn) : 0;
}

std::int32_t NullOs::ShellExecuteA(WindowHandle, const std::string&, const std::string& file,
                                   const std::string&, const std::string&, std::int32_t) {
  log_.Add("ShellExecuteA");
  shell_executed.push_back(file);
  return 42;
}

std::int32_t NullOs::RegisterWindowProcedure(WindowProcedure procedure) {
  log_.Add("RegisterWindowProcedure");
  procedures_.push_back(std::move(procedure));
  // The size is taken after the insertion, so the first procedure gets kOwnProcedure + 1 and
  // kOwnProcedure itself stays reserved.
  return static_cast<std::int32_t>(procedures_.size()) + kOwnProcedure;
}

std::int32_t NullOs::SetWindowLongA(WindowHandle window, std::int32_t index,
                                    std::int32_t new_value) {
  log_.Add("SetWindowLongA");
  if (index != GWL_WNDPROC) return 0;
  // A window seen for the first time starts with kOwnProcedure, which is then returned as the
  // previous one for the caller to chain to and restore.
  auto [entry, inserted] = window_procedures_.try_emplace(window, kOwnProcedure);
  const std::int32_t previous = entry->second;
  entry->second = new_value;
  return previous;
}

std::int32_t NullOs::CallWindowProcA(std::int32_t procedure, WindowHandle window,
                                     std::uint32_t message, std::int32_t w_param,
                                     std::int32_t l_param) {
  log_.Add("CallWindowProcA");
  if (procedure == kOwnProcedure) {
    own_procedure_messages.push_back(message);
    return OwnProcedureResult(message);
  }
  // Undoes the numbering: kOwnProcedure + 2 is index 1. A number below kOwnProcedure wraps to a
  // huge index and is caught by the bound.
  const auto index = static_cast<std::size_t>(procedure - kOwnProcedure - 1);
  if (index >= procedures_.size()) return 0;
  return procedures_[index](window, message, w_param, l_param);
}

std::int32_t NullOs::SendMessage(WindowHandle window, std::uint32_t message, std::int32_t w_param,
                                 std::int32_t l_param) {
  // Delivers to whichever procedure SetWindowLongA installed last, or to the window's own if there
  // was none. The log shows this as CallWindowProcA.
  const auto found = window_procedures_.find(window);
  const std::int32_t procedure = found == window_procedures_.end() ? kOwnProcedure : found->second;
  return CallWindowProcA(procedure, window, message, w_param, l_param);
}

WindowHandle NullOs::SetParent(WindowHandle child, WindowHandle new_parent) {
  log_.Add("SetParent");
  // A child not moved before reports 0 as its previous parent.
  const WindowHandle previous = parents.contains(child) ? parents[child] : 0;
  parents[child] = new_parent;
  return previous;
}

bool NullOs::GetClientRect(WindowHandle window, RECT& rect) {
  log_.Add("GetClientRect");
  const auto found = client_rects.find(window);
  if (found == client_rects.end()) return false;
  rect = found->second;
  return true;
}

void NullOs::SetRegValue(RegKeyHandle root, const std::string& key, const std::string& name,
                         RegValue value) {
  // Setting the same name again, in any letter case, replaces the value.
  registry_[KeyPath(root, key)][Lower(name)] = std::move(value);
}

void NullOs::SetRegString(RegKeyHandle root, const std::string& key, const std::string& name,
                          const std::string& text) {
  RegValue value{REG_SZ, std::vector<std::uint8_t>(text.begin(), text.end())};
  // The closing zero belongs to the stored data and counts in the size a query reports.
  value.data.push_back(0);
  SetRegValue(root, key, name, std::move(value));
}

void NullOs::SetRegDword(RegKeyHandle root, const std::string& key, const std::string& name,
                         std::uint32_t number) {
  RegValue value{REG_DWORD, {}};
  // Lowest byte first, as a DWORD lies in memory on Windows: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) value.data.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
  SetRegValue(root, key, name, std::move(value));
}

void NullOs::AddForeignWindow(WindowHandle handle, const std::string& caption) {
  foreign_windows_.emplace_back(handle, caption);
}

}  // namespace vortamis
