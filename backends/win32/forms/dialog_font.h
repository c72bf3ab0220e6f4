#pragma once

#include <string>

#include "backends/win32/win32_api.h"

namespace vortamis {

// Sets a control's font; a text box keeps its narrow margins, which a new font resets.
void ApplyControlFont(HWND control, HFONT font);

// Gives a control the font its form shares among the controls that take the dialog font:
// the classic 8-point dialog face, scaled with the screen's text, made smaller (down to
// 6 points) until each of their texts as created fits its box, a text box's with room for
// the caret after the last letter. The form owns the font and deletes it when its window
// goes.
void TakeDialogFont(HWND form, HWND control, const std::wstring& text);
// Before the control's window goes: it no longer takes the form's font.
void LeaveDialogFont(HWND control);

}  // namespace vortamis
