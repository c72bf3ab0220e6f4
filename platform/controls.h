#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/handles.h"
#include "platform/rgb_picture.h"

namespace vortamis {

enum class ControlKind { kLabel, kTextBox, kCheckBox, kCommandButton, kImage, kPictureBox };

struct FontSpec {
  std::string name;
  double size_points = 8.25;
  std::int32_t weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  std::int32_t charset = 0;
};

// How a control looks when its form creates it; positions in twips within the form's
// client area.
struct ControlSpec {
  ControlKind kind = ControlKind::kLabel;
  std::string name;
  std::int32_t left_twips = 0;
  std::int32_t top_twips = 0;
  std::int32_t width_twips = 0;
  std::int32_t height_twips = 0;
  std::string caption;  // an ampersand marks the access key
  std::string tool_tip;
  std::int32_t tab_index = -1;  // -1: takes no focus
  bool read_only = false;
  bool border = false;
  bool black_background = false;
  std::optional<FontSpec> font;          // the platform's dialog font when empty
  const RgbPicture* picture = nullptr;   // drawn at its own size from the top-left corner
};

// What a native control reports to its form.
class ControlEvents {
 public:
  // A click; for a tick box, a change of its value by the user.
  virtual void OnControlClick() = 0;
  virtual void OnControlMouseMove(std::int16_t button, std::int16_t shift, float x, float y) = 0;

 protected:
  ~ControlEvents() = default;
};

class NativeControl {
 public:
  virtual ~NativeControl() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual std::string Text() const = 0;
  // Tick boxes: 0 clear, 1 ticked. Setting it raises no event.
  virtual void SetValue(std::int32_t value) = 0;
  virtual std::int32_t Value() const = 0;
  virtual void SetForeColor(std::int32_t color) = 0;
  virtual void SetSelStart(std::int32_t position) = 0;
  virtual std::int32_t SelStart() const = 0;
  virtual void Move(std::int32_t left_twips, std::int32_t top_twips, std::int32_t width_twips,
                    std::int32_t height_twips) = 0;
  virtual WindowHandle Handle() const = 0;
};

}  // namespace vortamis
