// Every text of the configuration dialog fits its box in the font the control draws it
// with, descenders included: measured under Wine with the build's credits, at the screen's
// scale the script set (VORTAMIS_EXPECTED_DPI).
#include <algorithm>
#include <cstdlib>

#include "backends/win32/display/text.h"
#include "config_dialog_fixture.h"

namespace vortamis {
namespace {

struct Extent {
  int width_px = 0;
  int height_px = 0;  // the whole cell: ascent and descent
};

// The text as the control draws it, its access-key ampersand taken out.
Extent TextExtent(HWND window) {
  const std::wstring text = TextOf(window);
  HDC dc = GetDC(window);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  const HGDIOBJ old_font = SelectObject(dc, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
  ::RECT bounds{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_CALCRECT | DT_SINGLELINE);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old_font);
  ReleaseDC(window, dc);
  return Extent{bounds.right - bounds.left,
                std::max<int>(bounds.bottom - bounds.top, metrics.tmHeight)};
}

// Where the control puts its text: a label's client area, a text box's formatting
// rectangle, a button's client area less its frame, a tick box's less its box.
::RECT TextBox(HWND window) {
  ::RECT box{};
  GetClientRect(window, &box);
  wchar_t class_name[16] = {};
  GetClassNameW(window, class_name, 16);
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  if (lstrcmpiW(class_name, L"Edit") == 0) {
    SendMessageW(window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&box));
  } else if (lstrcmpiW(class_name, L"Button") == 0 && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
    box.left += GetSystemMetrics(SM_CXMENUCHECK) + GetSystemMetrics(SM_CXEDGE);
  } else if (lstrcmpiW(class_name, L"Button") == 0) {
    InflateRect(&box, -2 * GetSystemMetrics(SM_CXEDGE), -2 * GetSystemMetrics(SM_CYEDGE));
  }
  return box;
}

// The scale the script asked for, checked against the screen's: a test meant for 120 DPI
// that ran at 96 would pass without having looked.
void ExpectTheScriptsScale() {
  const char* expected = std::getenv("VORTAMIS_EXPECTED_DPI");
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(dpi, expected != nullptr ? std::atoi(expected) : 96);
}

TEST_F(ConfigDialogTest, EveryTextFitsItsBox) {
  ExpectTheScriptsScale();
  const struct {
    const char* name;
    const Control& control;
  } texts[] = {
      {"Check1", config_.Check1}, {"Text1", config_.Text1},   {"Label2", config_.Label2},
      {"Label3", config_.Label3}, {"Label1", config_.Label1}, {"Command1", config_.Command1},
  };
  for (const auto& t : texts) {
    const HWND window = Window(t.control);
    ASSERT_NE(window, nullptr) << t.name;
    const Extent text = TextExtent(window);
    const ::RECT box = TextBox(window);
    SCOPED_TRACE(std::string(t.name) + " \"" + WideToUtf8(TextOf(window)) + "\": text " +
                 std::to_string(text.width_px) + " x " + std::to_string(text.height_px) +
                 " px, box " + std::to_string(box.right - box.left) + " x " +
                 std::to_string(box.bottom - box.top) + " px");
    EXPECT_GT(text.width_px, 0);
    EXPECT_LE(text.width_px, box.right - box.left);
    EXPECT_LE(text.height_px, box.bottom - box.top);
  }
}

// The load puts the insertion point after the text's end; a text that fits with no room
// for the caret there scrolls, and its first letter is cut off.
TEST_F(ConfigDialogTest, TheTextBoxShowsItsTextFromTheFirstLetter) {
  ExpectTheScriptsScale();
  const HWND text_box = Window(config_.Text1);
  ASSERT_EQ(WideToUtf8(TextOf(text_box)), "Press button to choose");
  DWORD start = 0;
  SendMessageW(text_box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  ASSERT_EQ(start, static_cast<DWORD>(GetWindowTextLengthW(text_box)));
  ::RECT box{};
  SendMessageW(text_box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&box));
  const LRESULT first = SendMessageW(text_box, EM_POSFROMCHAR, 0, 0);
  EXPECT_EQ(static_cast<short>(LOWORD(first)), box.left);
}

}  // namespace
}  // namespace vortamis
