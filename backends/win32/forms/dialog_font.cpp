#include "backends/win32/forms/dialog_font.h"

#include <commctrl.h>

#include <algorithm>

namespace vortamis {
namespace {

constexpr wchar_t kDialogFontProperty[] = L"VortamisDialogFont";  // on the form
constexpr wchar_t kTakesDialogFontProperty[] = L"VortamisTakesDialogFont";  // on a control
constexpr UINT_PTR kDialogFontSubclassId = 2;
constexpr WORD kTextBoxMarginPx = 1;
constexpr int kSmallestPoints = 6;
constexpr int kPointsPerInch = 72;

bool IsClass(HWND window, const wchar_t* name) {
  wchar_t class_name[16] = {};
  GetClassNameW(window, class_name, 16);
  return lstrcmpiW(class_name, name) == 0;
}

// Where the control puts its text, as the system draws it: a label's client area, a text
// box's formatting rectangle less the caret, a button's client area less its frame, a tick
// box's less its box.
::RECT TextRoom(HWND control) {
  ::RECT room{};
  GetClientRect(control, &room);
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  if (IsClass(control, L"Edit")) {
    SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
    DWORD caret_px = 1;
    SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &caret_px, 0);
    room.right -= static_cast<LONG>(caret_px);
  } else if (IsClass(control, L"Button") && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
    room.left += GetSystemMetrics(SM_CXMENUCHECK) + GetSystemMetrics(SM_CXEDGE);
  } else if (IsClass(control, L"Button")) {
    InflateRect(&room, -2 * GetSystemMetrics(SM_CXEDGE), -2 * GetSystemMetrics(SM_CYEDGE));
  }
  return room;
}

// Whether the text, drawn in the control's current font, fits the control's room.
bool Fits(HWND control, const std::wstring& text) {
  if (text.empty()) return true;
  HDC dc = GetDC(control);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  const HGDIOBJ old_font = SelectObject(dc, font);
  ::RECT extent{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent, DT_CALCRECT | DT_SINGLELINE);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old_font);
  ReleaseDC(control, dc);
  const ::RECT room = TextRoom(control);
  return extent.right - extent.left <= room.right - room.left &&
         std::max<LONG>(extent.bottom - extent.top, metrics.tmHeight) <= room.bottom - room.top;
}

LRESULT CALLBACK DeleteFontProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                UINT_PTR, DWORD_PTR) {
  if (message == WM_NCDESTROY) {
    if (auto font = static_cast<HFONT>(RemovePropW(window, kDialogFontProperty))) {
      DeleteObject(font);
    }
    RemoveWindowSubclass(window, &DeleteFontProc, kDialogFontSubclassId);
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

// The form's shared font, made at its first control's request.
HFONT FormFont(HWND form) {
  if (auto font = static_cast<HFONT>(GetPropW(form, kDialogFontProperty))) return font;
  LOGFONTW classic{};
  if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof classic, &classic) == 0) return nullptr;
  HFONT font = CreateFontIndirectW(&classic);
  if (font == nullptr) return nullptr;
  SetPropW(form, kDialogFontProperty, font);
  SetWindowSubclass(form, &DeleteFontProc, kDialogFontSubclassId, 0);
  return font;
}

int SmallestHeightPx() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return MulDiv(kSmallestPoints, dpi, kPointsPerInch);
}

}  // namespace

void ApplyControlFont(HWND control, HFONT font) {
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (IsClass(control, L"Edit")) {
    // The margins a TrueType font asks for would cut the narrow box's text.
    SendMessageW(control, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                 MAKELPARAM(kTextBoxMarginPx, kTextBoxMarginPx));
  }
}

void TakeDialogFont(HWND form, HWND control, const std::wstring& text) {
  HFONT shared = FormFont(form);
  if (shared == nullptr) return;
  SetPropW(control, kTakesDialogFontProperty, reinterpret_cast<HANDLE>(1));
  ApplyControlFont(control, shared);
  if (Fits(control, text)) return;

  // Heights are negative: a character height, the smaller the nearer to zero.
  LOGFONTW face{};
  GetObjectW(shared, sizeof face, &face);
  const LONG smallest = -SmallestHeightPx();
  HFONT trial = nullptr;
  while (face.lfHeight < smallest) {
    ++face.lfHeight;
    HFONT smaller = CreateFontIndirectW(&face);
    if (smaller == nullptr) break;
    ApplyControlFont(control, smaller);
    if (trial != nullptr) DeleteObject(trial);
    trial = smaller;
    if (Fits(control, text)) break;
  }
  if (trial == nullptr) return;
  for (HWND child = GetWindow(form, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetPropW(child, kTakesDialogFontProperty) != nullptr) ApplyControlFont(child, trial);
  }
  SetPropW(form, kDialogFontProperty, trial);
  DeleteObject(shared);
}

void LeaveDialogFont(HWND control) { RemovePropW(control, kTakesDialogFontProperty); }

}  // namespace vortamis
