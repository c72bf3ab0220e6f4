// vortamis.scr /c opens its dialog where the platform puts a new window: for the first
// window of a process, where its starter asked (STARTF_USEPOSITION). A window placed
// anywhere by the program itself would ignore that. config_dialog.sh names the program in
// VORTAMIS_SCR.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "backends/win32/display/text.h"
#include "backends/win32/win32_api.h"

namespace vortamis {
namespace {

HWND WaitForWindow(const wchar_t* caption) {
  for (int tries = 0; tries < 100; ++tries) {
    if (HWND window = FindWindowW(nullptr, caption)) return window;
    Sleep(100);
  }
  return nullptr;
}

TEST(ConfigDialogProgram, OpensAtThePlatformsDefaultPosition) {
  const char* program = std::getenv("VORTAMIS_SCR");
  ASSERT_NE(program, nullptr) << "VORTAMIS_SCR names no program";
  std::wstring command = L"\"" + Utf8ToWide(program) + L"\" /c";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USEPOSITION;
  startup.dwX = 100;
  startup.dwY = 120;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &process));
  const HWND dialog = WaitForWindow(L"Configuration");
  ::RECT frame{};
  if (dialog != nullptr) GetWindowRect(dialog, &frame);
  if (dialog != nullptr) PostMessageW(dialog, WM_CLOSE, 0, 0);
  const DWORD waited = WaitForSingleObject(process.hProcess, 10000);
  if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
  DWORD exit_code = 1;
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  ASSERT_NE(dialog, nullptr) << "the dialog did not open";
  EXPECT_EQ(frame.left, 100);
  EXPECT_EQ(frame.top, 120);
  EXPECT_EQ(waited, WAIT_OBJECT_0) << "the close box did not end the program";
  EXPECT_EQ(exit_code, 0u);
}

}  // namespace
}  // namespace vortamis
