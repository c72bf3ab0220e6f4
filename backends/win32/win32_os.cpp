/*
 * Carries cursor, window, system-setting, version and password calls through to Windows. Texts are
 * converted from UTF-8 on the way in and back to UTF-8 on the way out, and failure is reported in
 * each call's own form: a bool, a number, a null handle or a PlatformError. The two password
 * functions load their library, call into it and free it afterwards, so nothing here is kept from
 * one call to the next.
 */
#include "backends/win32/win32_os.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "backends/win32/display/text.h"
#include "backends/win32/entry_point.h"

namespace vortamis {
namespace {

// Null and empty text stay apart: null gives no value, while "" gives an empty wide string.
std::optional<std::wstring> OptionalWide(const char* text) {
  if (text == nullptr) return std::nullopt;
  return Utf8ToWide(text);
}

// The pointer is borrowed from the optional, so pass a named variable that outlives the call, not
// a temporary.
const wchar_t* OrNull(const std::optional<std::wstring>& text) {
  return text ? text->c_str() : nullptr;
}

using PwdChangePasswordFunction = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, DWORD);
using VerifyScreenSavePwdFunction = BOOL(WINAPI*)(HWND);

}  // namespace

// Windows keeps a display count rather than a switch and returns its new value; the cursor shows
// while the count is 0 or more, so one call may not change what is seen.
std::int32_t Win32Os::ShowCursor(bool show) { return ::ShowCursor(show ? TRUE : FALSE); }

// Special insert_after values such as HWND_TOPMOST are plain numbers in a handle and survive the
// cast.
bool Win32Os::SetWindowPos(WindowHandle window, WindowHandle insert_after, std::int32_t x,
                           std::int32_t y, std::int32_t cx, std::int32_t cy,
                           std::uint32_t flags) {
  return ::SetWindowPos(ToHwnd(window), ToHwnd(insert_after), x, y, cx, cy, flags) != FALSE;
}

// Only actions without text are used, so the call passes through unchanged.
bool Win32Os::SystemParametersInfoA(std::uint32_t action, std::uint32_t param, void* pv_param,
                                    std::uint32_t win_ini) {
  return ::SystemParametersInfoW(action, param, pv_param, win_ini) != FALSE;
}

// A null class or window name matches any, which is why null must not turn into an empty string on
// the way.
WindowHandle Win32Os::FindWindowA(const char* class_name, const char* window_name) {
  const auto wide_class = OptionalWide(class_name);
  const auto wide_name = OptionalWide(window_name);
  return FromHwnd(::FindWindowW(OrNull(wide_class), OrNull(wide_name)));
}

// Windows rejects the record unless its size is filled in first. On failure the caller's record is
// left untouched.
bool Win32Os::GetVersionExA(OSVERSIONINFOA& info) {
  OSVERSIONINFOW wide{};
  wide.dwOSVersionInfoSize = sizeof wide;
  if (!::GetVersionExW(&wide)) return false;
  info.dwMajorVersion = wide.dwMajorVersion;
  info.dwMinorVersion = wide.dwMinorVersion;
  info.dwBuildNumber = wide.dwBuildNumber;
  info.dwPlatformId = wide.dwPlatformId;
  const std::string service_pack = WideToUtf8(wide.szCSDVersion);
  // One byte is held back for the zero: "Service Pack 3" copies 14 bytes and puts the zero at
  // index 14, and a longer text is cut to fit.
  const std::size_t kept = std::min(service_pack.size(), sizeof info.szCSDVersion - 1);
  std::memcpy(info.szCSDVersion, service_pack.data(), kept);
  info.szCSDVersion[kept] = '\0';
  return true;
}

std::int32_t Win32Os::PwdChangePasswordA(const std::string& provider, WindowHandle owner,
                                         std::uint32_t reserved1, std::uint32_t reserved2) {
  // The dialog exists on one Windows family only, so the library is asked at run time.
  HMODULE mpr = ::LoadLibraryW(L"mpr.dll");
  if (mpr == nullptr) return ERROR_CALL_NOT_IMPLEMENTED;
  const auto change = EntryPoint<PwdChangePasswordFunction>(mpr, "PwdChangePasswordA");
  // Preset for a library that loads but lacks the function, so the caller gets the same code as
  // when the library itself is missing.
  std::int32_t result = ERROR_CALL_NOT_IMPLEMENTED;
  if (change != nullptr) {
    // The entry point takes ANSI text, unlike the wide calls elsewhere, so the name goes to the
    // ANSI code page.
    const std::string ansi_provider = Utf8ToAnsi(provider);
    result = static_cast<std::int32_t>(
        change(ansi_provider.c_str(), ToHwnd(owner), reserved1, reserved2));
  }
  ::FreeLibrary(mpr);
  return result;
}

std::int32_t Win32Os::VerifyScreenSavePwd(WindowHandle window) {
  // The check lives in the control-panel library of one Windows family only.
  HMODULE password_cpl = ::LoadLibraryW(L"password.cpl");
  // A missing library and a missing function both end as a null verify, and the one test below
  // deals with both.
  const auto verify = password_cpl == nullptr
                          ? nullptr
                          : EntryPoint<VerifyScreenSavePwdFunction>(password_cpl,
                                                                    "VerifyScreenSavePwd");
  if (verify == nullptr) {
    if (password_cpl != nullptr) ::FreeLibrary(password_cpl);
    // Thrown rather than returned, because 0 already means the password was refused.
    throw PlatformError(error_number::kUnavailable, "VerifyScreenSavePwd not available");
  }
  // The function's code lies in the loaded library, so the library may be freed only after this
  // returns.
  const BOOL accepted = verify(ToHwnd(window));
  ::FreeLibrary(password_cpl);
  return accepted ? 1 : 0;
}

}  // namespace vortamis
