/*
 * Keeps a control's text, value and position in plain fields and mirrors them to a native control
 * while one exists. Create builds the native control from those fields and registers this object
 * as the receiver of its events; Destroy drops it. User clicks and mouse moves come back through
 * the private event methods, which pass them on to the handlers that are set.
 */
#include "platform/control.h"

#include <utility>

#include "platform/forms.h"

namespace vortamis {

Control::Control(ControlSpec layout) : spec_(std::move(layout)) {}

Control::~Control() = default;

void Control::Create(FormsRuntime& runtime, NativeWindow& parent) {
  native_ = runtime.CreateNativeControl(parent, spec_, *this);
  // The spec carries no value, so it is sent separately. The native call raises no event, so
  // creating a ticked box does not run on_click.
  native_->SetValue(value_);
}

void Control::Destroy() { native_.reset(); }

void Control::SetText(const std::string& text) {
  spec_.caption = text;
  if (native_) native_->SetText(text);
}

std::string Control::Text() const { return native_ ? native_->Text() : spec_.caption; }

void Control::SetValue(std::int32_t value) {
  // An unchanged value stops here, so no click follows and a handler that sets the same value
  // again does not recurse.
  if (value == value_) return;
  value_ = value;
  if (native_) native_->SetValue(value);
  // Runs after value_ is stored, so a handler calling Value() reads the new state.
  if (spec_.kind == ControlKind::kCheckBox && on_click) on_click();
}

std::int32_t Control::Value() const { return value_; }

void Control::SetForeColor(std::int32_t color) {
  if (native_) native_->SetForeColor(color);
}

void Control::SetSelStart(std::int32_t position) {
  sel_start_ = position;
  if (native_) native_->SetSelStart(position);
}

std::int32_t Control::SelStart() const { return native_ ? native_->SelStart() : sel_start_; }

void Control::Move(std::int32_t left_twips, std::int32_t top_twips, std::int32_t width_twips,
                   std::int32_t height_twips) {
  spec_.left_twips = left_twips;
  spec_.top_twips = top_twips;
  spec_.width_twips = width_twips;
  spec_.height_twips = height_twips;
  if (native_) native_->Move(left_twips, top_twips, width_twips, height_twips);
}

WindowHandle Control::hWnd() const { return native_ ? native_->Handle() : 0; }

void Control::OnControlClick() {
  // A tick box the user changed: take its new value before the handler reads it.
  if (spec_.kind == ControlKind::kCheckBox && native_) value_ = native_->Value();
  if (on_click) on_click();
}

void Control::OnControlMouseMove(std::int16_t button, std::int16_t shift, float x, float y) {
  if (on_mouse_move) on_mouse_move(button, shift, x, y);
}

}  // namespace vortamis
