#pragma once

#include <string>
#include <string_view>

#include "backends/win32/win32_api.h"

namespace vortamis {

// The contract's texts are UTF-8; the wide entry points take UTF-16.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
// For the few entry points that exist only with code-page text.
std::string Utf8ToAnsi(std::string_view text);

}  // namespace vortamis
