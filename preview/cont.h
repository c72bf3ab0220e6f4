#pragma once

#include <cstdint>

#include "platform/control.h"
#include "platform/forms.h"
#include "platform/rgb_picture.h"
#include "system/module1.h"

namespace vortamis {

// The preview: a form never shown, whose picture box is placed into the host's window.
class Cont : public Form {
 public:
  Cont(FormsRuntime& runtime, Module1& module, const RgbPicture& still_picture);

  Control Picture1;

  // The picture box's window procedure once it is hooked.
  std::int32_t PreviewWndProc(WindowHandle window, std::uint32_t message, std::int32_t w_param,
                              std::int32_t l_param);

 protected:
  void Form_Load() override;
  void Form_Unload(std::int16_t& cancel) override;

 private:
  void HookPreviewWindow(WindowHandle window);

  Module1& module_;
};

}  // namespace vortamis
