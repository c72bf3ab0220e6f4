#pragma once

// The real configuration dialog on the Win32 runtime, for tests that look at its windows
// under Wine. Needs an X display.
#include <gtest/gtest.h>

#include <string>

#include "backends/win32/win32_runtime.h"
#include "config/config_form.h"
#include "resources/icons.h"
#include "resources/still_picture.h"

namespace vortamis {

inline HWND Window(const Control& control) { return ToHwnd(control.hWnd()); }

inline std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

class ConfigDialogTest : public ::testing::Test {
 protected:
  // Each test starts from an empty store, as on a first run.
  void SetUp() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Vortamis Screen Saver");
    config_.Show();
  }

  void TearDown() override {
    config_.Unload();
    // The last form's end posts a quit message that the next test's modal loops would take.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  Win32Runtime runtime_{GetModuleHandleW(nullptr)};
  Module1 module_{runtime_.Os()};
  ConfigPictures pictures_{RenderStillPicture(), RenderNoteIcon(), RenderApplicationIcon()};
  Config config_{runtime_, module_, pictures_};
};

}  // namespace vortamis
