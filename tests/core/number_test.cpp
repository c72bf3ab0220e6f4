/*
 * Pins down how text becomes a number and how a number becomes a 16 or 32 bit integer. The two
 * steps are chained in the last checks, where text too large for the target must end in a
 * PlatformError instead of a wrapped value.
 */
#include "platform/number.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace vortamis {
namespace {

// Reading stops at the first character that cannot continue the number, and no digits at all gives
// 0. So "1.2.3" yields 1.2, "12e" drops the exponent without digits, and "0x10" ends after its
// zero.
TEST(ReadNumber, ReadsTheLeadingDecimalNumber) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},          {" 1234", 1234},   {":1234", 0},   {"12abc", 12},  {"-3", -3},
      {"2.5", 2.5},     {"3.5", 3.5},      {"\t\n 42", 42}, {"+7", 7},      {"1e3", 1000},
      {"12e", 12},      {".5", 0.5},       {"-", 0},        {"1.2.3", 1.2}, {"0x10", 0},
      {"  -0012.50x", -12.5},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(ToInteger, RoundsHalfToEven) {
  const struct {
    double value;
    std::int32_t rounded;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2},
               {2.4999, 2}, {2.5001, 3}, {-0.5, 0}, {1234, 1234}};
  for (const auto& c : cases) {
    EXPECT_EQ(ToInt32(c.value), c.rounded) << c.value;
    EXPECT_EQ(ToInt16(c.value), c.rounded) << c.value;
  }
}

TEST(ToInteger, OutOfRangeRaisesOverflow) {
  // The range applies to the rounded result: 32767.4 rounds down and fits, while 32767.5 lies
  // halfway, goes to the even 32768 and overflows.
  EXPECT_EQ(ToInt16(32767.4), 32767);
  EXPECT_EQ(ToInt16(-32768.5), -32768);  // the half goes to the even neighbour, in range
  EXPECT_EQ(ToInt32(2147483647.0), 2147483647);
  for (double value : {32767.5, -32769.0, 1e10}) {
    try {
      ToInt16(value);
      // Reached only when nothing was thrown, so a silent conversion is reported too.
      ADD_FAILURE() << value;
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.Number(), error_number::kOverflow);
    }
  }
  EXPECT_THROW(ToInt32(2147483647.5), PlatformError);
  EXPECT_THROW(ToInt32(ReadNumber("99999999999")), PlatformError);
  EXPECT_THROW(ToInt32(ReadNumber("1e999")), PlatformError);
}

}  // namespace
}  // namespace vortamis
