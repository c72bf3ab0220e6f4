/*
 * Keeps each control entered in its runtime's table from construction to destruction, and turns a
 * scripted click into a value change and an event.
 */
#include "backends/null/null_control.h"

#include "backends/null/null_runtime.h"

namespace vortamis {

NullControl::NullControl(NullRuntime& runtime, const ControlSpec& control_spec,
                         ControlEvents& events, WindowHandle handle)
    : layout(control_spec), text(control_spec.caption), runtime_(runtime), events_(events),
      handle_(handle) {
  // Handles must be unique among live controls, as the destructor erases by handle alone.
  runtime_.controls_[handle_] = this;
}

NullControl::~NullControl() { runtime_.controls_.erase(handle_); }

void NullControl::Move(std::int32_t left, std::int32_t top, std::int32_t width,
                       std::int32_t height) {
  layout.left_twips = left;
  layout.top_twips = top;
  layout.width_twips = width;
  layout.height_twips = height;
}

void NullControl::UserClick() {
  // The value changes before the event, so a handler reads the new one.
  if (layout.kind == ControlKind::kCheckBox) value = value == 1 ? 0 : 1;
  events_.OnControlClick();
}

}  // namespace vortamis
