/*
 * Runs a form through its life: Load creates the native window and its controls, then raises the
 * load event, and Unload asks the handlers before it destroys them. A non-null window_ means
 * loaded, and each change of it is matched by a call that keeps the runtime's count of loaded
 * forms.
 */
#include "platform/forms.h"

#include <utility>

namespace vortamis {

Form::Form(FormsRuntime& runtime, WindowSpec layout) : runtime_(runtime), spec_(std::move(layout)) {}

// The controls, members of the derived form, are gone already and took their native
// controls with them.
Form::~Form() {
  if (window_) {
    window_.reset();
    runtime_.FormUnloaded();
  }
}

void Form::CreateWindow() {
  window_ = runtime_.CreateNativeWindow(spec_, *this);
  // Counted before the controls are made, so if one of them raises, the destructor still finds a
  // window and a matching count.
  runtime_.FormLoaded();
  for (Control* control : controls_) control->Create(runtime_, *window_);
}

void Form::DestroyWindow() {
  for (Control* control : controls_) control->Destroy();
  window_.reset();
}

void Form::Load() {
  if (window_) return;
  CreateWindow();
  Form_Load();
}

void Form::Show() {
  Load();
  // Form_Load may have unloaded the form again.
  if (window_) window_->Show();
}

bool Form::Unload(std::int16_t unload_mode) {
  if (!window_) return true;
  std::int16_t cancel = 0;
  Form_QueryUnload(cancel, unload_mode);
  if (cancel != 0) return false;
  Form_Unload(cancel);
  if (cancel != 0) return false;
  DestroyWindow();
  runtime_.FormUnloaded();
  return true;
}

void Form::Move(std::int32_t left_twips, std::int32_t top_twips, std::int32_t width_twips,
                std::int32_t height_twips) {
  spec_.left_twips = left_twips;
  spec_.top_twips = top_twips;
  spec_.width_twips = width_twips;
  spec_.height_twips = height_twips;
  if (window_) window_->Move(left_twips, top_twips, width_twips, height_twips);
}

void Form::SetCaption(const std::string& caption) {
  // Kept without a window too, for Caption() and the next CreateWindow.
  spec_.caption = caption;
  if (window_) window_->SetCaption(caption);
}

WindowHandle Form::hWnd() const { return window_ ? window_->Handle() : 0; }

}  // namespace vortamis
