#include "backends/win32/forms/win32_controls.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "backends/win32/display/text.h"
#include "backends/win32/forms/dialog_font.h"
#include "backends/win32/win32_os.h"
#include "platform/twips.h"

namespace vortamis {
namespace {

// Properties of the form's children and of the form itself.
constexpr wchar_t kTabIndexProperty[] = L"VortamisTabIndex";
constexpr wchar_t kHasControlsProperty[] = L"VortamisHasControls";
constexpr wchar_t kFormIconProperty[] = L"VortamisFormIcon";
constexpr UINT_PTR kIconSubclassId = 1;
constexpr double kPointsPerInch = 72.0;

// Red is the lowest byte, so 0x0000FF is pure red; anything above the low 24 bits is dropped.
COLORREF ColorOf(std::int32_t color) {
  return RGB(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// A top-down 32-bit bitmap of the picture, premultiplied where it has opacity.
HBITMAP MakeBitmap(const RgbPicture& picture, bool premultiply) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  // A negative height puts the top row first, the order in which the picture's rows are stored.
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) throw PlatformError(static_cast<std::int32_t>(GetLastError()), "CreateDIBSection failed");
  auto* pixels = static_cast<std::uint8_t*>(bits);
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  for (std::size_t i = 0; i < count; ++i) {
    // A picture without an alpha table counts as opaque throughout.
    const int alpha = picture.alpha.empty() ? 255 : picture.alpha[i];
    const int scale = premultiply ? alpha : 255;
    // The bitmap wants blue, green, red, alpha, while the picture holds red, green, blue. When
    // premultiplied, a red of 200 at alpha 128 becomes 200 * 128 / 255 = 100. Rows of 32-bit
    // pixels need no padding, so one running index covers the whole picture.
    pixels[i * 4 + 0] = static_cast<std::uint8_t>(picture.rgb[i * 3 + 2] * scale / 255);
    pixels[i * 4 + 1] = static_cast<std::uint8_t>(picture.rgb[i * 3 + 1] * scale / 255);
    pixels[i * 4 + 2] = static_cast<std::uint8_t>(picture.rgb[i * 3 + 0] * scale / 255);
    pixels[i * 4 + 3] = static_cast<std::uint8_t>(alpha);
  }
  return bitmap;
}

HICON MakeIcon(const RgbPicture& picture) {
  HBITMAP color = MakeBitmap(picture, false);
  // The opacity is in the colour bitmap; the mask is only asked for.
  std::vector<std::uint8_t> mask_bits(static_cast<std::size_t>((picture.width + 15) / 16 * 2) *
                                          picture.height,
                                      0);
  // CreateBitmap takes rows padded to 16 bits: a width of 17 needs (17 + 15) / 16 * 2 = 4 bytes a
  // row.
  HBITMAP mask = CreateBitmap(picture.width, picture.height, 1, 1, mask_bits.data());
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = color;
  info.hbmMask = mask;
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so the originals are released whether or not it
  // succeeded.
  DeleteObject(color);
  DeleteObject(mask);
  if (icon == nullptr) throw PlatformError(static_cast<std::int32_t>(GetLastError()), "CreateIconIndirect failed");
  return icon;
}

HFONT MakeFont(const FontSpec& layout) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const int height = -static_cast<int>(std::lround(layout.size_points * dpi / kPointsPerInch));
  return CreateFontW(height, 0, 0, 0, layout.weight, layout.italic, layout.underline,
                     layout.strikeout, static_cast<DWORD>(layout.charset), OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     Utf8ToWide(layout.name).c_str());
}

// The form's children in the order of their tab indices; those that take no focus last.
void OrderChildren(HWND form) {
  // The children are collected before any is moved, since moving one during the walk would change
  // the chain being followed. Equal indices keep their present order.
  std::multimap<int, HWND> by_index;
  for (HWND child = GetWindow(form, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const auto index = reinterpret_cast<INT_PTR>(GetPropW(child, kTabIndexProperty));
    const bool stops = (GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) != 0;
    // The property holds the index plus one. Children without a tab stop get 1 << 20, which places
    // them after any ordinary index.
    by_index.emplace(stops ? static_cast<int>(index) - 1 : 1 << 20, child);
  }
  HWND previous = HWND_TOP;
  for (const auto& [index, child] : by_index) {
    // Each child goes directly behind the one before it, so the z-order ends up as the sorted
    // order. Position, size and activation stay as they are.
    SetWindowPos(child, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = child;
  }
}

class Win32Control : public NativeControl {
 public:
  Win32Control(HWND form, const ControlSpec& layout, ControlEvents& events,
               const ScreenMetrics& screen, HeldError& held_error)
      : form_(form), kind_(layout.kind), events_(events), screen_(screen), held_error_(held_error) {
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(form, GWLP_HINSTANCE));
    DWORD style = WS_CHILD | WS_VISIBLE;
    const wchar_t* window_class = L"STATIC";
    std::wstring text = Utf8ToWide(layout.caption);
    switch (layout.kind) {
      case ControlKind::kLabel:
        style |= SS_NOTIFY | SS_LEFT;
        break;
      case ControlKind::kTextBox:
        window_class = L"EDIT";
        style |= WS_BORDER | ES_AUTOHSCROLL | (layout.read_only ? ES_READONLY : 0);
        break;
      case ControlKind::kCheckBox:
        window_class = L"BUTTON";
        style |= BS_AUTOCHECKBOX;
        break;
      case ControlKind::kCommandButton:
        window_class = L"BUTTON";
        style |= BS_PUSHBUTTON | (layout.picture ? BS_ICON : 0);
        break;
      case ControlKind::kImage:
        // SS_NOTIFY keeps the pointer's moves over the picture its own: without it they
        // fall through to the form, as if the pointer crossed the bare client area.
        style |= SS_NOTIFY | SS_OWNERDRAW | (layout.border ? WS_BORDER : 0);
        text.clear();
        break;
      case ControlKind::kPictureBox:
        throw PlatformError(error_number::kUnavailable, "Picture boxes are made elsewhere");
    }
    if (layout.tab_index >= 0 && layout.kind != ControlKind::kLabel &&
        layout.kind != ControlKind::kImage) {
      style |= WS_TABSTOP;
    }
    window_ = CreateWindowExW(0, window_class, text.c_str(), style,
                              TwipsToPixels(layout.left_twips, screen.twips_per_pixel_x),
                              TwipsToPixels(layout.top_twips, screen.twips_per_pixel_y),
                              TwipsToPixels(layout.width_twips, screen.twips_per_pixel_x),
                              TwipsToPixels(layout.height_twips, screen.twips_per_pixel_y), form,
                              nullptr, instance, nullptr);
    if (window_ == nullptr) {
      throw PlatformError(static_cast<std::int32_t>(GetLastError()), "CreateWindowExW failed");
    }
    SetPropW(window_, kTabIndexProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(layout.tab_index + 1)));
    SetPropW(form, kHasControlsProperty, reinterpret_cast<HANDLE>(1));
    if (layout.font) {
      font_ = MakeFont(*layout.font);
      if (font_) ApplyControlFont(window_, font_);
    } else {
      // The classic dialog font, the 8-point face the twips layout was made for; the
      // message font of current systems is larger and would cut the texts.
      TakeDialogFont(form_, window_, text);
    }
    if (layout.picture && layout.kind == ControlKind::kCommandButton) {
      icon_ = MakeIcon(*layout.picture);
      SendMessageW(window_, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon_));
    } else if (layout.picture) {
      picture_ = *layout.picture;
    }
    SetWindowSubclass(form_, &Win32Control::FormProc, reinterpret_cast<UINT_PTR>(this),
                      reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(window_, &Win32Control::OwnProc, reinterpret_cast<UINT_PTR>(this),
                      reinterpret_cast<DWORD_PTR>(this));
    if (!layout.tool_tip.empty()) AddToolTip(instance, Utf8ToWide(layout.tool_tip));
    OrderChildren(form_);
  }

  ~Win32Control() override {
    RemoveWindowSubclass(form_, &Win32Control::FormProc, reinterpret_cast<UINT_PTR>(this));
    RemoveWindowSubclass(window_, &Win32Control::OwnProc, reinterpret_cast<UINT_PTR>(this));
    RemovePropW(window_, kTabIndexProperty);
    LeaveDialogFont(window_);
    if (tool_tip_) DestroyWindow(tool_tip_);
    DestroyWindow(window_);
    if (font_) DeleteObject(font_);
    if (icon_) DestroyIcon(icon_);
  }

  void SetText(const std::string& text) override {
    // Images and icon buttons show no text, so new text is ignored.
    if (kind_ == ControlKind::kImage || icon_) return;
    SetWindowTextW(window_, Utf8ToWide(text).c_str());
  }
  std::string Text() const override {
    // The length may come out larger than the text and leaves out the terminator. One more
    // character makes room for that, and the resize then cuts the string to what was really
    // copied; an empty text gives an empty string.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window_, text.data(), static_cast<int>(text.size()))));
    return WideToUtf8(text);
  }
  void SetValue(std::int32_t value) override {
    // BM_SETCHECK sends no BN_CLICKED: only the user's changes are reported.
    if (kind_ == ControlKind::kCheckBox) {
      // Only 1 checks the box; any other value clears it.
      SendMessageW(window_, BM_SETCHECK, value == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
  std::int32_t Value() const override {
    if (kind_ != ControlKind::kCheckBox) return 0;
    return SendMessageW(window_, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
  }
  void SetForeColor(std::int32_t color) override {
    fore_color_ = ColorOf(color);
    // Black is 0, the same as the initial fore_color_, so a flag of its own records that a colour
    // was chosen. The repaint asked for next makes the window request its colours, which FormProc
    // answers.
    has_fore_color_ = true;
    InvalidateRect(window_, nullptr, TRUE);
  }
  // The position counts UTF-8 bytes, while the edit window counts UTF-16 units. In "é1", position
  // 2 covers the prefix "é", one unit, so the caret goes to 1. Positions outside the text are
  // moved to its nearest end.
  void SetSelStart(std::int32_t position) override {
    if (kind_ != ControlKind::kTextBox) return;
    const std::string text = Text();
    const auto bytes = static_cast<std::size_t>(std::clamp<std::int32_t>(position, 0, static_cast<std::int32_t>(text.size())));
    const auto wide = static_cast<WPARAM>(Utf8ToWide(std::string_view(text).substr(0, bytes)).size());
    SendMessageW(window_, EM_SETSEL, wide, static_cast<LPARAM>(wide));
    SendMessageW(window_, EM_SCROLLCARET, 0, 0);
  }
  std::int32_t SelStart() const override {
    if (kind_ != ControlKind::kTextBox) return 0;
    DWORD start = 0;
    SendMessageW(window_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    const std::wstring text = Utf8ToWide(Text());
    // The way back from SetSelStart: the units before the selection are turned into UTF-8 and
    // their bytes counted, so 1 in "é1" gives 2. The minimum keeps the cut inside the text just
    // read.
    return static_cast<std::int32_t>(WideToUtf8(std::wstring_view(text).substr(0, std::min<std::size_t>(start, text.size()))).size());
  }
  // SWP_NOZORDER matters here: a change of z-order would undo the tab order made by OrderChildren.
  void Move(std::int32_t left_twips, std::int32_t top_twips, std::int32_t width_twips,
            std::int32_t height_twips) override {
    ::SetWindowPos(window_, nullptr, TwipsToPixels(left_twips, screen_.twips_per_pixel_x),
                   TwipsToPixels(top_twips, screen_.twips_per_pixel_y),
                   TwipsToPixels(width_twips, screen_.twips_per_pixel_x),
                   TwipsToPixels(height_twips, screen_.twips_per_pixel_y),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  WindowHandle Handle() const override { return FromHwnd(window_); }

 private:
  void AddToolTip(HINSTANCE instance, const std::wstring& tip) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    // Registers the tooltip window class, without which the creation below fails.
    InitCommonControlsEx(&controls);
    tool_tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form_,
                                nullptr, instance, nullptr);
    // A control whose tooltip cannot be made works on without one.
    if (tool_tip_ == nullptr) return;
    tip_text_ = tip;
    TTTOOLINFOW tool{};
    // The size every version of the common controls takes.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // The tool is named by its window handle, and the tooltip watches that window's mouse messages
    // itself, so nothing has to relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = form_;
    tool.uId = reinterpret_cast<UINT_PTR>(window_);
    tool.lpszText = tip_text_.data();
    SendMessageW(tool_tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }

  // Runs a handler of the form; what it raises waits for the message loop.
  template <typename Handler>
  void Deliver(Handler&& handler) {
    // An exception must not unwind through the system code that called the window procedure, so
    // handlers run inside HeldError.
    held_error_.Run([&] { handler(events_); });
  }

  void Paint(const DRAWITEMSTRUCT& item) const {
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    // Without a picture only the button-face background is drawn.
    if (picture_.width == 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture_.width;
    info.bmiHeader.biHeight = -picture_.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Rows of 24-bit DIBs are padded to 4 bytes and hold blue, green, red.
    const int stride = (picture_.width * 3 + 3) / 4 * 4;
    // A width of 5 takes 15 bytes, so the stride is (15 + 3) / 4 * 4 = 16; the vector's zeros fill
    // the spare byte.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * picture_.height);
    for (int y = 0; y < picture_.height; ++y) {
      for (int x = 0; x < picture_.width; ++x) {
        const std::size_t from = (static_cast<std::size_t>(y) * picture_.width + x) * 3;
        const std::size_t to = static_cast<std::size_t>(y) * stride + x * 3;
        rows[to] = picture_.rgb[from + 2];
        rows[to + 1] = picture_.rgb[from + 1];
        rows[to + 2] = picture_.rgb[from];
      }
    }
    // Nothing is scaled: the picture is drawn pixel for pixel from the item's top left corner.
    SetDIBitsToDevice(item.hDC, item.rcItem.left, item.rcItem.top,
                      static_cast<DWORD>(picture_.width), static_cast<DWORD>(picture_.height), 0, 0,
                      0, static_cast<UINT>(picture_.height), rows.data(), &info, DIB_RGB_COLORS);
  }

  // The form's side: notifications, colours and drawing of this control.
  static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<Win32Control*>(data);
    switch (message) {
      case WM_COMMAND:
        // The children are created without an id, so the sender is known by its handle. BN_CLICKED
        // and STN_CLICKED are both 0, so clicks on images and check boxes pass as well, while a
        // text box's notifications, such as EN_CHANGE, have other codes and go on down the chain.
        if (reinterpret_cast<HWND>(lparam) == self->window_ &&
            (HIWORD(wparam) == BN_CLICKED || (self->kind_ == ControlKind::kLabel &&
                                              HIWORD(wparam) == STN_CLICKED))) {
          // The handler may end this control: nothing of it is used afterwards.
          self->Deliver([](ControlEvents& events) { events.OnControlClick(); });
          return 0;
        }
        // Enter, through the dialog keys of a window that is not a dialog, asks for IDOK:
        // it presses the button that has the focus.
        if (LOWORD(wparam) == IDOK && HIWORD(wparam) == BN_CLICKED &&
            self->kind_ == ControlKind::kCommandButton && GetFocus() == self->window_) {
          self->Deliver([](ControlEvents& events) { events.OnControlClick(); });
          return 0;
        }
        break;
      case WM_CTLCOLORSTATIC:
        // Labels and read-only text boxes ask for their colours with this message. The returned
        // brush fills the background and is a system brush, so nobody has to delete it.
        if (reinterpret_cast<HWND>(lparam) == self->window_ && self->has_fore_color_) {
          const auto dc = reinterpret_cast<HDC>(wparam);
          SetTextColor(dc, self->fore_color_);
          SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
          return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
      case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        // Every control of the form sees this message; the one whose window is named paints, and
        // the others pass it on.
        if (item->hwndItem == self->window_) {
          self->Paint(*item);
          return TRUE;
        }
        break;
      }
      case WM_SETFOCUS: {
        // The control first in the tab order has the focus when the form gets it.
        HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
        // Each control's subclass asks the same question, and only the one that is first acts.
        // With no tab stop on the form, the message reaches the default handling.
        if (first == self->window_) {
          SetFocus(first);
          return 0;
        }
        break;
      }
      default:
        break;
    }
    return DefSubclassProc(window, message, wparam, lparam);
  }

  // The control's own side: the pointer's moves over a label or the picture.
  static LRESULT CALLBACK OwnProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                  UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<Win32Control*>(data);
    if (message == WM_MOUSEMOVE &&
        (self->kind_ == ControlKind::kLabel || self->kind_ == ControlKind::kImage)) {
      // The buttons are summed as bits, left 1, right 2, middle 4, so left and middle together
      // give 5. Shift counts 1 and Ctrl 2 in the same way.
      const auto button = static_cast<std::int16_t>(((wparam & MK_LBUTTON) ? 1 : 0) |
                                                    ((wparam & MK_RBUTTON) ? 2 : 0) |
                                                    ((wparam & MK_MBUTTON) ? 4 : 0));
      const auto shift = static_cast<std::int16_t>(((wparam & MK_SHIFT) ? 1 : 0) |
                                                   ((wparam & MK_CONTROL) ? 2 : 0));
      // Positions are relative to the control, not the form, and are reported in twips: at 15
      // twips a pixel, 10 pixels become 150.
      const float x = static_cast<float>(GET_X_LPARAM(lparam) * self->screen_.twips_per_pixel_x);
      const float y = static_cast<float>(GET_Y_LPARAM(lparam) * self->screen_.twips_per_pixel_y);
      self->Deliver([&](ControlEvents& events) { events.OnControlMouseMove(button, shift, x, y); });
      // As with clicks, the handler may have ended this control, so the message is finished here
      // without touching it again.
      return 0;
    }
    return DefSubclassProc(window, message, wparam, lparam);
  }

  HWND form_;
  ControlKind kind_;
  ControlEvents& events_;
  ScreenMetrics screen_;
  HeldError& held_error_;
  HWND window_ = nullptr;
  HWND tool_tip_ = nullptr;
  std::wstring tip_text_;
  HFONT font_ = nullptr;
  HICON icon_ = nullptr;
  RgbPicture picture_;
  COLORREF fore_color_ = 0;
  // False leaves the colours to the default handling.
  bool has_fore_color_ = false;
};

// Ends the form icon with its window. WM_NCDESTROY is the last message a window gets, so the icon
// is no longer in use, and taking the property off while reading it means it is destroyed once.
LRESULT CALLBACK IconProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                          DWORD_PTR) {
  if (message == WM_NCDESTROY) {
    if (auto icon = static_cast<HICON>(RemovePropW(window, kFormIconProperty))) DestroyIcon(icon);
    RemoveWindowSubclass(window, &IconProc, kIconSubclassId);
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace

std::unique_ptr<NativeControl> CreateWin32Control(HWND form, const ControlSpec& layout,
                                                  ControlEvents& events,
                                                  const ScreenMetrics& screen,
                                                  HeldError& held_error) {
  return std::make_unique<Win32Control>(form, layout, events, screen, held_error);
}

// Gives Tab, Enter and the arrow keys their dialog meaning on forms that have controls. True means
// the message has been processed already and must not be translated or dispatched again.
bool TakeDialogMessage(MSG& message) {
  // Messages posted to the thread belong to no window.
  if (message.hwnd == nullptr) return false;
  // Keys arrive at the focused child, but the property sits on the form, so the search starts at
  // the top-level window.
  HWND root = GetAncestor(message.hwnd, GA_ROOT);
  if (root == nullptr || GetPropW(root, kHasControlsProperty) == nullptr) return false;
  return IsDialogMessageW(root, &message) != FALSE;
}

// A form without a border is a bare popup, whatever else is asked for. Only a tool window heeds
// the sizable setting.
DWORD FormStyle(const WindowSpec& layout) {
  if (!layout.border) return WS_POPUP;
  if (layout.tool_window) return WS_CAPTION | WS_SYSMENU | (layout.sizable ? WS_THICKFRAME : 0);
  return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
}

DWORD FormExStyle(const WindowSpec& layout) {
  // A tool window stays off the taskbar even when in_taskbar is set.
  return layout.in_taskbar && !layout.tool_window ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
}

SIZE FormOuterSize(const WindowSpec& layout, int client_width_px, int client_height_px) {
  // Only the tool window is given by its client area; the others keep their outer size.
  if (!layout.tool_window) return SIZE{client_width_px, client_height_px};
  ::RECT rect{0, 0, client_width_px, client_height_px};
  // Must use the styles the window is created with, or the client area comes out wrong. The
  // rectangle grows outwards from 0: a frame of 3 pixels on each side turns a width of 200 into -3
  // to 203, so 206.
  AdjustWindowRectEx(&rect, FormStyle(layout), FALSE, FormExStyle(layout));
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void ApplyFormIcon(HWND form, const WindowSpec& layout) {
  if (!layout.icon) return;
  HICON icon = MakeIcon(*layout.icon);
  // WM_SETICON does not take over the icon, so the handle is left on the window for IconProc to
  // destroy. One icon serves both sizes.
  SetPropW(form, kFormIconProperty, icon);
  SetWindowSubclass(form, &IconProc, kIconSubclassId, 0);
  SendMessageW(form, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(form, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

}  // namespace vortamis
