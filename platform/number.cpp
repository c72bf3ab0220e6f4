/*
 * Turns text into a double and doubles into 16-bit and 32-bit integers. ReadNumber gathers the
 * valid characters into a clean string for from_chars; ToInt rounds first and checks the range
 * afterwards.
 */
#include "platform/number.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/error.h"

namespace vortamis {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 2.5 gives 2 and 3.5 gives 4. For -2.5 the floor is -3, which is odd, so the result is -2.
double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction > 0.5) return floor + 1;
  if (fraction < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

template <typename Int>
Int ToInt(double value, double min, double max) {
  const double rounded = RoundHalfEven(value);
  // Written as a negation so that NaN, which fails every comparison, is refused too. Since
  // rounding comes first, 32767.4 fits 16 bits but 32767.5 becomes 32768 and overflows.
  if (!(rounded >= min && rounded <= max)) {
    throw PlatformError(error_number::kOverflow, "Overflow");
  }
  return static_cast<Int>(rounded);
}

}  // namespace

double ReadNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;

  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool digits = false;
  while (i < text.size() && IsDigit(text[i])) {
    number += text[i++];
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && IsDigit(text[i])) {
      number += text[i++];
      digits = true;
    }
  }
  // A lone sign or point is no number: "-." gives 0.
  if (!digits) return 0;

  // An exponent counts only when digits follow it ("12e" reads as 12).
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::size_t j = i + 1;
    // A d or D is rewritten as e, the form from_chars knows: "1d3" reads as 1000.
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) exponent += text[j++];
      number += exponent;
    }
  }
  // from_chars ignores the process locale, which a toolkit may have changed.
  if (number.front() == '+') number.erase(0, 1);
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars leaves value untouched here, so the text decides: "1e-400" gives 0 and "-1e400"
  // minus infinity, which ToInt then refuses as overflow.
  if (result.ec == std::errc::result_out_of_range) {
    if (number.find("e-") != std::string::npos) return 0;  // underflow
    return number.front() == '-' ? -HUGE_VAL : HUGE_VAL;
  }
  return value;
}

std::int16_t ToInt16(double value) { return ToInt<std::int16_t>(value, -32768.0, 32767.0); }

std::int32_t ToInt32(double value) {
  return ToInt<std::int32_t>(value, -2147483648.0, 2147483647.0);
}

}  // namespace vortamis
