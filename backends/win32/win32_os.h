#pragma once

#include "backends/win32/forms/win32_window_procedures.h"
#include "backends/win32/win32_api.h"
#include "platform/procedure_table_os.h"

namespace vortamis {

// These two change only the type. The handle isn't checked, so a stale one reaches Windows as it
// is.
inline HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
inline WindowHandle FromHwnd(HWND window) { return reinterpret_cast<WindowHandle>(window); }

// The OS functions on the real platform, through the wide entry points.
class Win32Os : public ProcedureTableOs<Win32WindowProcedures, ToHwnd> {
 public:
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
  // Re-parenting and client areas: win32_os_windows.cpp; window procedures: ProcedureTableOs.
  WindowHandle SetParent(WindowHandle child, WindowHandle new_parent) override;
  bool GetClientRect(WindowHandle window, RECT& rect) override;
  // The file chooser and links: win32_file_chooser.cpp.
  std::int32_t GetOpenFileNameA(OPENFILENAMEA& ofn) override;
  std::int32_t ShellExecuteA(WindowHandle window, const std::string& operation,
                             const std::string& file, const std::string& parameters,
                             const std::string& directory, std::int32_t show_command) override;
};

}  // namespace vortamis
