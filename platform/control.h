#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/controls.h"

namespace vortamis {

class FormsRuntime;
class NativeWindow;

// A control of a form: created with the form's window, gone with it. Its properties keep
// their values while there is no window.
class Control : private ControlEvents {
 public:
  explicit Control(ControlSpec layout);
  ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  std::function<void()> on_click;
  std::function<void(std::int16_t, std::int16_t, float, float)> on_mouse_move;

  void Create(FormsRuntime& runtime, NativeWindow& parent);
  void Destroy();

  void SetText(const std::string& text);
  std::string Text() const;
  // A tick box's click event also follows a change made here.
  void SetValue(std::int32_t value);
  std::int32_t Value() const;
  void SetForeColor(std::int32_t color);
  void SetSelStart(std::int32_t position);
  std::int32_t SelStart() const;
  void Move(std::int32_t left_twips, std::int32_t top_twips, std::int32_t width_twips,
            std::int32_t height_twips);
  WindowHandle hWnd() const;

 private:
  void OnControlClick() override;
  void OnControlMouseMove(std::int16_t button, std::int16_t shift, float x, float y) override;

  ControlSpec spec_;
  std::int32_t value_ = 0;
  std::int32_t sel_start_ = 0;
  std::unique_ptr<NativeControl> native_;
};

}  // namespace vortamis
