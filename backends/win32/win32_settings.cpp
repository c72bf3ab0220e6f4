/*
 * Turns application, section and key into a registry path, opens that key for the length of one
 * call, and converts between the program's UTF-8 and the registry's UTF-16. Read gives a missing
 * key or value back as nullopt, so that the caller can put its default there. Other registry
 * failures go through Raise, which throws a PlatformError naming the path. No handle or other
 * state is kept between calls.
 */
#include "backends/win32/win32_settings.h"

#include <vector>

#include "backends/win32/display/text.h"

namespace vortamis {
namespace {

std::wstring KeyPath(const std::string& application, const std::string& section) {
  return L"Software\\" + Utf8ToWide(application) + L"\\" + Utf8ToWide(section);
}

// Which key and why, as the settings dialog tells it: "cannot write
// HKEY_CURRENT_USER\Software\...\Settings: Access is denied".
[[noreturn]] void Raise(LSTATUS status, const char* verb, const std::wstring& key_path) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address here,
  // hence the cast of a pointer to a pointer and the LocalFree below.
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(status), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring reason =
      length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(status);
  if (text != nullptr) LocalFree(text);
  // System messages usually end with a full stop and a line break, which would spoil the one-line
  // text built below.
  while (!reason.empty() && (reason.back() == L'\r' || reason.back() == L'\n' ||
                             reason.back() == L'.' || reason.back() == L' ')) {
    reason.pop_back();
  }
  throw PlatformError(static_cast<std::int32_t>(status),
                      std::string("cannot ") + verb + " HKEY_CURRENT_USER\\" +
                          WideToUtf8(key_path) + ": " + WideToUtf8(reason));
}

}  // namespace

std::optional<std::string> Win32Settings::Read(const std::string& application,
                                               const std::string& section,
                                               const std::string& key) {
  HKEY handle = nullptr;
  const std::wstring key_path = KeyPath(application, section);
  LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, key_path.c_str(), 0, KEY_QUERY_VALUE, &handle);
  if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
  if (status != ERROR_SUCCESS) Raise(status, "read", key_path);
  const std::wstring name = Utf8ToWide(key);
  std::vector<wchar_t> data(64);
  DWORD type = 0;
  // A loop, since the value can grow between two queries. One of 200 bytes does not fit the first
  // 128, so the buffer becomes 200 / 2 + 1 = 101 units and the query runs again.
  for (;;) {
    DWORD size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    status = RegQueryValueExW(handle, name.c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(data.data()), &size);
    if (status == ERROR_MORE_DATA) {
      data.resize(size / sizeof(wchar_t) + 1);
      continue;
    }
    data.resize(size / sizeof(wchar_t));
    break;
  }
  // Closed before the checks below, since each of them can leave the function.
  RegCloseKey(handle);
  if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
  if (status != ERROR_SUCCESS) Raise(status, "read", key_path + L"\\" + name);
  if (type != REG_SZ && type != REG_EXPAND_SZ) {
    Raise(ERROR_INVALID_DATA, "read", key_path + L"\\" + name);
  }
  // Stored texts usually end with their NUL; one written without it is still whole.
  std::wstring text(data.begin(), data.end());
  if (const std::size_t end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
  return WideToUtf8(text);
}

void Win32Settings::Write(const std::string& application, const std::string& section,
                          const std::string& key, const std::string& value) {
  HKEY handle = nullptr;
  const std::wstring key_path = KeyPath(application, section);
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, key_path.c_str(), 0, nullptr, 0,
                                   KEY_SET_VALUE, nullptr, &handle, nullptr);
  if (status != ERROR_SUCCESS) Raise(status, "write", key_path);
  const std::wstring text = Utf8ToWide(value);
  // The byte count takes in the NUL: "True" is written as (4 + 1) * 2 = 10 bytes.
  status = RegSetValueExW(handle, Utf8ToWide(key).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  // On disk before the call returns, as another process or a crash would need it.
  if (status == ERROR_SUCCESS) status = RegFlushKey(handle);
  // Raise does not return, so the handle is closed first. A failed flush is reported just as a
  // failed write is.
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS) Raise(status, "write", key_path + L"\\" + Utf8ToWide(key));
}

}  // namespace vortamis
