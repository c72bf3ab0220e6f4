// A stand-in for the platform's mpr.dll, put beside vortamis.scr by password_change_e2e.sh:
// its password-change entry point writes what it was called with to the file named by
// VORTAMIS_MPR_CALLS, one line a call, and reports success.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" __declspec(dllexport) DWORD WINAPI PwdChangePasswordA(LPCSTR provider, HWND owner,
                                                                 DWORD reserved1,
                                                                 DWORD reserved2) {
  const char* calls = std::getenv("VORTAMIS_MPR_CALLS");
  if (calls == nullptr) return ERROR_INVALID_PARAMETER;
  std::FILE* file = std::fopen(calls, "a");
  if (file == nullptr) return ERROR_OPEN_FAILED;
  std::fprintf(file, "%s %lu %lu %lu\n", provider != nullptr ? provider : "(null)",
               static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(owner)),
               static_cast<unsigned long>(reserved1), static_cast<unsigned long>(reserved2));
  std::fclose(file);
  return ERROR_SUCCESS;
}
