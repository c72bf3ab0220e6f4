#include "saver/spider.h"

#include <cstdio>

namespace vortamis {

std::string ClockText(const LocalTime& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(time.hour),
                static_cast<int>(time.minute), static_cast<int>(time.second));
  return text;
}

}  // namespace vortamis
