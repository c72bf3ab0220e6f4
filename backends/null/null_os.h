/*
 * Lets code that calls the OS through OsFunctions run without a real one: a test puts registry
 * values and foreign windows in place, lets the code call, then reads the public records of what
 * it did. Some public fields are inputs, such as platform_id and password_check_result, and others
 * are outcomes, such as spi_calls. The registry is a map from a key's path to its named values.
 * Window procedures go by number, as in the 32-bit Windows API, where a procedure passes through
 * SetWindowLongA as an integer.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backends/null/call_log.h"
#include "platform/os.h"

namespace vortamis {

// The OS functions as a recording fake with a registry in memory.
class NullOs : public OsFunctions {
 public:
  struct RegValue {
    std::uint32_t type = REG_SZ;
    std::vector<std::uint8_t> data;
  };
  struct SpiCall {
    std::uint32_t action;
    std::uint32_t param;
  };
  // Keeps the window, its place in the stacking order and the flags. The x, y, cx and cy given to
  // SetWindowPos have no field here, so a test cannot check them from this record.
  struct WindowPosCall {
    WindowHandle window;
    WindowHandle insert_after;
    std::uint32_t flags;
  };

  // Where the forms' windows are found for FindWindowA: handle and caption.
  using TopLevelWindows = std::function<std::vector<std::pair<WindowHandle, std::string>>()>;
  // The callback is only stored here, so it may capture an object still under construction. The
  // log is held by reference and must outlive this object.
  NullOs(TopLevelWindows windows, CallLog& log) : windows_(std::move(windows)), log_(log) {}

  std::int32_t ShowCursor(bool show) override;
  bool SetWindowPos(WindowHandle window, WindowHandle insert_after, std::int32_t x,
                    std::int32_t y, std::int32_t cx, std::int32_t cy,
                    std::uint32_t flags) override;
  bool SystemParametersInfoA(std::uint32_t action, std::uint32_t param, void* pv_param,
                             std::uint32_t win_ini) override;
  WindowHandle FindWindowA(const char* class_name, const char* window_name) override;
  bool GetVersionExA(OSVERSIONINFOA& info) override;
  std::int32_t RegOpenKeyExA(RegKeyHandle root, const std::string& sub_key,
                             std::uint32_t options, std::uint32_t desired_access,
                             RegKeyHandle& result) override;
  // In the Windows call of this name, size goes in as the room in data and comes out as the
  // value's length, which is why it is a reference.
  std::int32_t RegQueryValueExA(RegKeyHandle key, const std::string& value_name,
                                std::uint32_t& type, std::uint8_t* data,
                                std::uint32_t& size) override;
  std::int32_t RegCloseKey(RegKeyHandle key) override;
  std::int32_t PwdChangePasswordA(const std::string& provider, WindowHandle owner,
                                  std::uint32_t reserved1, std::uint32_t reserved2) override;
  std::int32_t VerifyScreenSavePwd(WindowHandle window) override;
  std::int32_t GetOpenFileNameA(OPENFILENAMEA& ofn) override;
  std::int32_t ShellExecuteA(WindowHandle window, const std::string& operation,
                             const std::string& file, const std::string& parameters,
                             const std::string& directory, std::int32_t show_command) override;
  std::int32_t RegisterWindowProcedure(WindowProcedure procedure) override;
  std::int32_t SetWindowLongA(WindowHandle window, std::int32_t index,
                              std::int32_t new_value) override;
  std::int32_t CallWindowProcA(std::int32_t procedure, WindowHandle window, std::uint32_t message,
                               std::int32_t w_param, std::int32_t l_param) override;
  WindowHandle SetParent(WindowHandle child, WindowHandle new_parent) override;
  bool GetClientRect(WindowHandle window, RECT& rect) override;

  // Delivers a message to a window's current procedure, as the window system would.
  std::int32_t SendMessage(WindowHandle window, std::uint32_t message, std::int32_t w_param = 0,
                           std::int32_t l_param = 0);
  // What every window's own procedure answers, so that passing on can be seen.
  static std::int32_t OwnProcedureResult(std::uint32_t message) {
    // The offset sets the answer apart from the message and from a plain 0: message 0 answers 1000
    // and message 16 answers 1016.
    return static_cast<std::int32_t>(message) + 1000;
  }

  // Test set-up.
  void SetRegString(RegKeyHandle root, const std::string& key, const std::string& name,
                    const std::string& text);
  void SetRegDword(RegKeyHandle root, const std::string& key, const std::string& name,
                   std::uint32_t value);
  void SetRegValue(RegKeyHandle root, const std::string& key, const std::string& name,
                   RegValue value);
  // Indexing the map is enough to create the key with no values; a key already there keeps its
  // values.
  void AddRegKey(RegKeyHandle root, const std::string& key) { registry_[KeyPath(root, key)]; }
  void AddForeignWindow(WindowHandle handle, const std::string& caption);

  // What was done.
  std::int32_t cursor_count = 0;
  std::int32_t show_cursor_calls = 0;
  // The Windows 9x family by default; a test sets VER_PLATFORM_WIN32_NT to pose as NT.
  std::uint32_t platform_id = VER_PLATFORM_WIN32_WINDOWS;
  bool version_fails = false;
  std::vector<SpiCall> spi_calls;
  std::vector<WindowPosCall> window_pos_calls;
  std::int32_t reg_opens = 0;
  std::int32_t reg_queries = 0;
  // Keeps the handles, not a count, so that a test can tell which key was closed and whether one
  // was closed twice.
  std::vector<RegKeyHandle> reg_closes;
  std::vector<std::pair<std::string, WindowHandle>> password_changes;
  std::int32_t password_change_result = ERROR_CALL_NOT_IMPLEMENTED;
  bool screensaver_running = false;
  // The password check: absent raises as a platform without one; while_prompt_open runs
  // as the modal prompt would let events through.
  bool password_check_available = true;
  std::int32_t password_check_result = 0;
  std::function<void()> while_prompt_open;
  std::int32_t password_checks = 0;
  // The file chooser: what the user does with it; none means cancel.
  std::function<std::int32_t(OPENFILENAMEA&)> file_chooser;
  std::vector<OPENFILENAMEA> file_choosers_opened;
  std::vector<std::string> shell_executed;
  std::map<WindowHandle, RECT> client_rects;  // windows of other programs
  std::map<WindowHandle, WindowHandle> parents;
  std::vector<std::uint32_t> own_procedure_messages;

 private:
  static std::string KeyPath(RegKeyHandle root, const std::string& key);

  TopLevelWindows windows_;
  CallLog& log_;
  std::vector<std::pair<WindowHandle, std::string>> foreign_windows_;
  std::map<std::string, std::map<std::string, RegValue>> registry_;
  std::map<RegKeyHandle, std::string> open_keys_;
  RegKeyHandle next_key_ = 0x100;
  // Has no entry in procedures_, so registered number n belongs at index n - 2: the first, 2, is
  // at index 0.
  static constexpr std::int32_t kOwnProcedure = 1;
  std::vector<WindowProcedure> procedures_;  // registered ones are numbered from 2
  std::map<WindowHandle, std::int32_t> window_procedures_;
};

}  // namespace vortamis
