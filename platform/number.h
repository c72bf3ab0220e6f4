#pragma once

#include <cstdint>
#include <string_view>

namespace vortamis {

// Reads the decimal number at the start of a text: leading blanks, tabs and line
// breaks are skipped, reading stops at the first character that cannot continue the
// number, and a text without a leading number gives 0.
double ReadNumber(std::string_view text);

// Rounds to the nearest whole number, a half going to the even neighbour; a value
// outside the target's range raises the overflow error.
std::int16_t ToInt16(double value);
std::int32_t ToInt32(double value);

}  // namespace vortamis
