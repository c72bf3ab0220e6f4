#pragma once

#include <cstdint>
#include <string>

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
inline constexpr std::int32_t ERROR_ACCESS_DENIED = 5;
inline constexpr std::int32_t ERROR_MORE_DATA = 234;
inline constexpr std::int32_t ERROR_CALL_NOT_IMPLEMENTED = 120;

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
  virtual std::int32_t VerifyScreenSavePwd(WindowHandle window);
};

}  // namespace vortamis
