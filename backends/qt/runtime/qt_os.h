#pragma once

#include <QPointer>
#include <functional>
#include <set>

#include "backends/qt/forms/form_widget.h"
#include "backends/qt/forms/form_windows.h"
#include "backends/qt/forms/window_procedures.h"
#include "backends/qt/password/password_store.h"
#include "backends/qt/password/wrong_password_delay.h"
#include "backends/qt/runtime/qt_file_chooser.h"
#include "backends/qt/settings/user_folder.h"
#include "platform/os.h"
#include "platform/procedure_table_os.h"

namespace vortamis {

// The OS functions on Linux: Qt for our own windows, xcb for the windows of others.
class QtOs : public ProcedureTableOs<WindowProcedures> {
 public:
  explicit QtOs(FormWindows& windows) : windows_(windows) {}
  ~QtOs() override;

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
  std::int32_t RegQueryValueExA(RegKeyHandle key, const std::string& value_name,
                                std::uint32_t& type, std::uint8_t* data,
                                std::uint32_t& size) override;
  std::int32_t RegCloseKey(RegKeyHandle key) override;
  std::int32_t PwdChangePasswordA(const std::string& provider, WindowHandle owner,
                                  std::uint32_t reserved1, std::uint32_t reserved2) override;
  std::int32_t VerifyScreenSavePwd(WindowHandle window) override;
  // Re-parenting and client areas: qt_os_windows.cpp; window procedures: ProcedureTableOs.
  WindowHandle SetParent(WindowHandle child, WindowHandle new_parent) override;
  bool GetClientRect(WindowHandle window, RECT& rect) override;
  // The file chooser and links: qt_file_chooser.cpp. Tests answer the chooser themselves.
  std::int32_t GetOpenFileNameA(OPENFILENAMEA& ofn) override;
  std::int32_t ShellExecuteA(WindowHandle window, const std::string& operation,
                             const std::string& file, const std::string& parameters,
                             const std::string& directory, std::int32_t show_command) override;
  void SetFileChooser(FileChooser chooser) { file_chooser_ = std::move(chooser); }

  bool CursorHidden() const { return cursor_hidden_; }
  // XScreenSaver's hack mode: the daemon hides the cursor, grabs the input, asks for the
  // password and owns the stacking; the saver leaves all of that alone.
  void SetHackMode() { hack_mode_ = true; }
  // A Wayland compositor keeps the input with the saver's own surfaces: no X grab is taken.
  void SetInputHeldByCompositor() { input_held_by_compositor_ = true; }
  // The scene's process under the lock: the lock holds the input and asks for the
  // password; `ask_lock` is true when the run may end.
  void SetPasswordAskedByLock(std::function<bool()> ask_lock) {
    ask_lock_ = std::move(ask_lock);
  }
  // Told when the password prompt accepted the password (a session lock may then go).
  void SetPasswordAcceptedListener(std::function<void()> listener) {
    password_accepted_ = std::move(listener);
  }

 private:
  FormWindows& windows_;
  std::int32_t cursor_count_ = 0;
  bool cursor_hidden_ = false;
  bool hack_mode_ = false;
  bool input_held_by_compositor_ = false;
  std::function<void()> password_accepted_;
  std::function<bool()> ask_lock_;
  // The saver window: the one made topmost; it takes the input while the saver runs.
  QPointer<FormWidget> topmost_;
  QPointer<FormWidget> grabbing_;
  std::set<RegKeyHandle> open_keys_;
  RegKeyHandle next_key_ = 0x100;
  // The folder is taken from the environment when the runtime starts.
  PasswordStore password_store_{UserFilesFolder()};
  WrongPasswordDelay password_delay_;
  FileChooser file_chooser_ = RunFileDialog;
};

}  // namespace vortamis
