// The dialog's controls on the pixels of the shared table, as on the Linux program.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "config_dialog_fixture.h"
#include "tests/config_dialog_pixels.h"

namespace vortamis {
namespace {

// Compares the dialog's client area and its controls with the shared pixel table, first making
// sure of the scale: 15 twips per pixel is 96 pixels per inch, as an inch has 1440 twips.
TEST_F(ConfigDialogTest, ControlsSitAtTheirTwipsInPixels) {
  ASSERT_EQ(runtime_.Screen().twips_per_pixel_x, 15);
  ASSERT_EQ(runtime_.Screen().twips_per_pixel_y, 15);
  const HWND dialog = ToHwnd(config_.hWnd());
  ::RECT client{};
  ASSERT_TRUE(GetClientRect(dialog, &client));
  // A client rectangle starts at 0,0, so right and bottom are its width and height.
  EXPECT_EQ(client.right, testing::kConfigClientWidthPx);
  EXPECT_EQ(client.bottom, testing::kConfigClientHeightPx);
  const std::map<std::string, const Control*> controls = {
      {"Image1", &config_.Image1}, {"Check1", &config_.Check1}, {"Command2", &config_.Command2},
      {"Text1", &config_.Text1},   {"Label2", &config_.Label2}, {"Label3", &config_.Label3},
      {"Label1", &config_.Label1}, {"Command1", &config_.Command1},
  };
  for (const testing::ControlPixels& c : testing::kConfigControlPixels) {
    SCOPED_TRACE(c.name);
    // Stops the test at a table name without a control here, before at() would throw.
    ASSERT_TRUE(controls.contains(c.name));
    const HWND window = Window(*controls.at(c.name));
    ASSERT_NE(window, nullptr);
    ::RECT frame{};
    ASSERT_TRUE(GetWindowRect(window, &frame));
    // Window rectangles are in screen coordinates. Taken as two points, the corners move to the
    // dialog's client area: with its origin at 100,120, a corner at 110,140 becomes 10,20.
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&frame), 2);
    EXPECT_EQ(frame.left, c.left_px);
    EXPECT_EQ(frame.top, c.top_px);
    EXPECT_EQ(frame.right - frame.left, c.width_px);
    EXPECT_EQ(frame.bottom - frame.top, c.height_px);
  }
}

}  // namespace
}  // namespace vortamis
