#pragma once

#include <cstdint>
#include <string>

#include "platform/directx/pixels.h"
#include "platform/forms.h"
#include "resources/spider_figure.h"

namespace vortamis {

inline constexpr std::int32_t kClockColour = Rgb(255, 255, 0);

// "hh:mm:ss" on the 24-hour clock.
std::string ClockText(const LocalTime& time);

}  // namespace vortamis
