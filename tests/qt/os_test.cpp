#include <QGuiApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "backends/qt/forms/form_widget.h"
#include "backends/qt/forms/form_windows.h"
#include "backends/qt/runtime/qt_runtime.h"

namespace vortamis {
namespace {

class QtOsTest : public ::testing::Test {
 protected:
  // Declared before os, which is bound to it during construction.
  QtRuntime runtime{{}};
  OsFunctions& os = runtime.Os();
};

TEST_F(QtOsTest, CursorHiddenWhileTheCountIsBelowZero) {
  // The count starts at 0, and each call moves it by one and returns the new value. Two hides
  // therefore need two shows: -1, -2, -1, 0. The cursor is back at 0, not only above it.
  const bool shows[] = {false, false, true, true, true, false};
  const std::int32_t counts[] = {-1, -2, -1, 0, 1, 0};
  const bool hidden[] = {true, true, true, false, false, false};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(os.ShowCursor(shows[i]), counts[i]) << i;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    EXPECT_EQ(cursor != nullptr && cursor->shape() == Qt::BlankCursor, hidden[i]) << i;
  }
}

TEST_F(QtOsTest, OnlyTheDesktopKeyOpensAndItHoldsNoValueYet) {
  struct Case {
    RegKeyHandle root;
    const char* key;
    std::int32_t result;
  };
  // The key matches without regard to case, but only under HKEY_CURRENT_USER and only as the full
  // path: its parent "Control Panel" does not open.
  const Case cases[] = {
      {HKEY_CURRENT_USER, "Control Panel\\Desktop", ERROR_SUCCESS},
      {HKEY_CURRENT_USER, "control panel\\DESKTOP", ERROR_SUCCESS},
      {HKEY_CLASSES_ROOT, "Control Panel\\Desktop", ERROR_FILE_NOT_FOUND},
      {HKEY_CURRENT_USER, "Control Panel", ERROR_FILE_NOT_FOUND},
      {HKEY_CURRENT_USER, "Software\\Vortamis Screen Saver", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    RegKeyHandle key = 0;
    ASSERT_EQ(os.RegOpenKeyExA(c.root, c.key, 0, KEY_READ, key), c.result) << c.key;
    if (c.result != ERROR_SUCCESS) continue;
    std::uint8_t data[255] = {};
    std::uint32_t type = 0;
    std::uint32_t size = sizeof data;
    EXPECT_EQ(os.RegQueryValueExA(key, "ScreenSaveUsePassword", type, data, size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(os.RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_NE(os.RegCloseKey(key), ERROR_SUCCESS);  // closed once only
  }
}

TEST_F(QtOsTest, FindsTopLevelFormsByCaptionWithoutRegardToCase) {
  WindowSpec layout;
  layout.caption = "Screen Saver Main Form";
  Form form(runtime, layout);
  EXPECT_EQ(os.FindWindowA(nullptr, "Screen Saver Main Form"), 0u);  // not loaded
  form.Load();  // loaded and never shown still counts
  EXPECT_EQ(os.FindWindowA(nullptr, "screen saver MAIN form"), form.hWnd());
  EXPECT_EQ(os.FindWindowA(nullptr, "ScreenSaver Main Form"), 0u);

  QWidget parent;
  // A window inside another one is not searched, even when its title matches exactly.
  QWidget child(&parent);
  child.setWindowTitle("A Child Window");
  EXPECT_EQ(os.FindWindowA(nullptr, "A Child Window"), 0u);
}

TEST_F(QtOsTest, ReportsTheFamilyThatGuardsItsOwnDesktop) {
  OSVERSIONINFOA info;
  EXPECT_FALSE(os.GetVersionExA(info));  // the size is not set
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(os.GetVersionExA(info));
  // This is the Windows 95, 98 and Me family, as opposed to NT.
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
}

TEST_F(QtOsTest, TopmostKeepsTheWindowsHandle) {
  WindowSpec layout;
  Form form(runtime, layout);
  form.Load();
  const WindowHandle handle = form.hWnd();
  EXPECT_TRUE(os.SetWindowPos(handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  form.Show();
  // Qt may recreate a native window when its flags change, which would give it a new id. The
  // program keeps using the old handle, so it must still be the widget's id after the change and
  // after Show().
  EXPECT_EQ(static_cast<WindowHandle>(runtime.Windows().Find(handle)->winId()), handle);
  // A handle that belongs to no form is refused. The 3 is SWP_NOMOVE and SWP_NOSIZE together, as
  // above.
  EXPECT_FALSE(os.SetWindowPos(handle + 999, HWND_TOPMOST, 0, 0, 0, 0, 3));
}

}  // namespace
}  // namespace vortamis
