/*
 * Stands in for a native control by holding its state in plain fields. The program's setters and a
 * test's direct access work on the same fields, while the User methods play the user and report to
 * the ControlEvents sink.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls.h"

namespace vortamis {

class NullRuntime;

// A control as a record, with the user's actions scripted.
class NullControl : public NativeControl {
 public:
  // Runtime and event sink are kept by reference, so both must outlive the control.
  NullControl(NullRuntime& runtime, const ControlSpec& layout, ControlEvents& events,
              WindowHandle handle);
  ~NullControl() override;

  // Only `text` changes; layout.caption keeps the caption from construction.
  void SetText(const std::string& new_text) override { text = new_text; }
  std::string Text() const override { return text; }
  // Raises no event, unlike a change made through UserClick.
  void SetValue(std::int32_t new_value) override { value = new_value; }
  std::int32_t Value() const override { return value; }
  void SetForeColor(std::int32_t color) override { fore_color = color; }
  void SetSelStart(std::int32_t position) override { sel_start = position; }
  std::int32_t SelStart() const override { return sel_start; }
  void Move(std::int32_t left, std::int32_t top, std::int32_t width,
            std::int32_t height) override;
  WindowHandle Handle() const override { return handle_; }

  void UserClick();   // a tick box also changes its value, as a real one does
  void UserMouseMove() { events_.OnControlMouseMove(0, 0, 1, 1); }

  ControlSpec layout;
  std::string text;
  std::int32_t value = 0;
  std::int32_t fore_color = 0;
  std::int32_t sel_start = 0;

 private:
  NullRuntime& runtime_;
  ControlEvents& events_;
  WindowHandle handle_;
};

}  // namespace vortamis
