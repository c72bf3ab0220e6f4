#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/directx/types.h"
#include "platform/handles.h"

namespace vortamis {

// The version record as the platform fills it: 148 bytes.
struct OSVERSIONINFOA {
  std::uint32_t dwOSVersionInfoSize = 0;
  std::uint32_t dwMajorVersion = 0;
  std::uint32_t dwMinorVersion = 0;
  std::uint32_t dwBuildNumber = 0;
  std::uint32_t dwPlatformId = 0;
  char szCSDVersion[128] = {};
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

inline constexpr std::uint32_t VER_PLATFORM_WIN32s = 0;
inline constexpr std::uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;

inline constexpr RegKeyHandle HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr RegKeyHandle HKEY_CURRENT_USER = 0x80000001u;
inline constexpr RegKeyHandle HKEY_DYN_DATA = 0x80000006u;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::int32_t ERROR_SUCCESS = 0;
inline constexpr std::int32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::int32_t ERROR_MORE_DATA = 234;
inline constexpr std::int32_t ERROR_CALL_NOT_IMPLEMENTED = 120;

// The file chooser's record. Texts are UTF-8; lpstrFilter holds NUL-separated pairs ended
// by a second NUL, lpstrFile the file-name buffer of nMaxFile characters.
struct OPENFILENAMEA {
  std::uint32_t lStructSize = 0;
  WindowHandle hwndOwner = 0;
  std::string lpstrFilter;
  std::uint32_t nFilterIndex = 0;
  std::string lpstrFile;
  std::uint32_t nMaxFile = 0;
  std::string lpstrFileTitle;
  std::uint32_t nMaxFileTitle = 0;
  std::string lpstrInitialDir;
  std::string lpstrTitle;
  std::uint32_t Flags = 0;
};

inline constexpr std::uint32_t OFN_HIDEREADONLY = 0x4;
inline constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x1000;
inline constexpr std::uint32_t OFN_EXPLORER = 0x80000;
inline constexpr std::uint32_t OFN_LONGNAMES = 0x200000;
inline constexpr std::int32_t SW_SHOWNORMAL = 1;

// A window procedure: window, message and its two parameters, giving the message's result.
using WindowProcedure =
    std::function<std::int32_t(WindowHandle, std::uint32_t, std::int32_t, std::int32_t)>;
inline constexpr std::int32_t GWL_WNDPROC = -4;
inline constexpr std::uint32_t WM_PAINT = 15;
inline constexpr std::uint32_t WM_CLOSE = 16;

inline constexpr WindowHandle HWND_TOPMOST = static_cast<WindowHandle>(-1);
inline constexpr std::uint32_t SWP_NOSIZE = 1;
inline constexpr std::uint32_t SWP_NOMOVE = 2;
inline constexpr std::uint32_t SPI_SETSCREENSAVERRUNNING = 97;

// The operating-system functions the system calls, by their platform names. Texts are
// UTF-8; a backend converts them to what its platform takes.
class OsFunctions {
 public:
  virtual ~OsFunctions() = default;

  // Returns the new cursor display count; the cursor shows while it is 0 or more.
  virtual std::int32_t ShowCursor(bool show) = 0;
  virtual bool SetWindowPos(WindowHandle window, WindowHandle insert_after, std::int32_t x,
                            std::int32_t y, std::int32_t cx, std::int32_t cy,
                            std::uint32_t flags) = 0;
  virtual bool SystemParametersInfoA(std::uint32_t action, std::uint32_t param, void* pv_param,
                                     std::uint32_t win_ini) = 0;
  // Searches top-level windows only; a null class name matches any class.
  virtual WindowHandle FindWindowA(const char* class_name, const char* window_name) = 0;
  virtual bool GetVersionExA(OSVERSIONINFOA& info) = 0;

  virtual std::int32_t RegOpenKeyExA(RegKeyHandle root, const std::string& sub_key,
                                     std::uint32_t options, std::uint32_t desired_access,
                                     RegKeyHandle& result) = 0;
  // `size` holds the buffer's size on entry and the bytes stored on return.
  virtual std::int32_t RegQueryValueExA(RegKeyHandle key, const std::string& value_name,
                                        std::uint32_t& type, std::uint8_t* data,
                                        std::uint32_t& size) = 0;
  virtual std::int32_t RegCloseKey(RegKeyHandle key) = 0;

  // Returns ERROR_CALL_NOT_IMPLEMENTED where the platform offers no such dialog.
  virtual std::int32_t PwdChangePasswordA(const std::string& provider, WindowHandle owner,
                                          std::uint32_t reserved1, std::uint32_t reserved2) = 0;
  // Asks for the screen-saver password; non-zero when it was accepted. Raises where the
  // platform has no such check, as a platform without its password library does.
  virtual std::int32_t VerifyScreenSavePwd(WindowHandle window) = 0;

  // Non-zero when the user confirmed an existing file.
  virtual std::int32_t GetOpenFileNameA(OPENFILENAMEA& ofn) = 0;
  // Greater than 32 on success.
  virtual std::int32_t ShellExecuteA(WindowHandle window, const std::string& operation,
                                     const std::string& file, const std::string& parameters,
                                     const std::string& directory,
                                     std::int32_t show_command) = 0;

  // Makes a procedure usable as a window's procedure: the value to give SetWindowLongA.
  virtual std::int32_t RegisterWindowProcedure(WindowProcedure procedure) = 0;
  // With GWL_WNDPROC: installs the procedure and returns the previous one.
  virtual std::int32_t SetWindowLongA(WindowHandle window, std::int32_t index,
                                      std::int32_t new_value) = 0;
  virtual std::int32_t CallWindowProcA(std::int32_t procedure, WindowHandle window,
                                       std::uint32_t message, std::int32_t w_param,
                                       std::int32_t l_param) = 0;
  // Returns the previous parent, 0 on failure.
  virtual WindowHandle SetParent(WindowHandle child, WindowHandle new_parent) = 0;
  virtual bool GetClientRect(WindowHandle window, RECT& rect) = 0;
};

}  // namespace vortamis
