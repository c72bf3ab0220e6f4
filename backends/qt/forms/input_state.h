#pragma once

#include <qnamespace.h>
#include <cstdint>

namespace vortamis {

// The button and shift states of a mouse event as the forms' handlers take them.
inline std::int16_t ButtonState(Qt::MouseButtons buttons) {
  return static_cast<std::int16_t>(((buttons & Qt::LeftButton) ? 1 : 0) |
                                   ((buttons & Qt::RightButton) ? 2 : 0) |
                                   ((buttons & Qt::MiddleButton) ? 4 : 0));
}

inline std::int16_t ShiftState(Qt::KeyboardModifiers modifiers) {
  return static_cast<std::int16_t>(((modifiers & Qt::ShiftModifier) ? 1 : 0) |
                                   ((modifiers & Qt::ControlModifier) ? 2 : 0) |
                                   ((modifiers & Qt::AltModifier) ? 4 : 0));
}

}  // namespace vortamis
