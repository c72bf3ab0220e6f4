// Any text reads as some number, and converting it either fits or raises the overflow error.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/error.h"
#include "platform/number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double value = vortamis::ReadNumber(text);
  if (std::isnan(value)) std::abort();
  try {
    const std::int32_t whole = vortamis::ToInt32(value);
    if (std::fabs(static_cast<double>(whole) - value) > 0.5) std::abort();
  } catch (const vortamis::PlatformError& error) {
    if (error.Number() != vortamis::error_number::kOverflow) std::abort();
  }
  try {
    static_cast<void>(vortamis::ToInt16(value));
  } catch (const vortamis::PlatformError&) {
  }
  return 0;
}
