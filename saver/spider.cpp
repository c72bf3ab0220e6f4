#include "saver/spider.h"

#include <string>

namespace vortamis {

std::string ClockText(const LocalTime& time) {
  // By hand rather than through printf, whose machinery costs more than the clock's whole
  // drawing in a frame that wakes from a sleep.
  std::string text = "00:00:00";
  const auto put = [&text](std::size_t at, std::int32_t value) {
    if (value < 0 || value > 99) {
      text.replace(at, 2, std::to_string(value));
      return;
    }
    text[at] = static_cast<char>('0' + value / 10);
    text[at + 1] = static_cast<char>('0' + value % 10);
  };
  // From the right, so that a field wider than two digits moves nothing already placed.
  put(6, time.second);
  put(3, time.minute);
  put(0, time.hour);
  return text;
}

}  // namespace vortamis
