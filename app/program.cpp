#include "app/program.h"

#include "resources/icons.h"
#include "resources/still_picture.h"

namespace vortamis {

Program::Program(FormsRuntime& runtime)
    : runtime_(runtime),
      module_(runtime.Os()),
      icon_(RenderApplicationIcon()),
      form1_(std::make_unique<Form1>(runtime, module_, *this, &icon_)) {}

Program::~Program() = default;

void Program::Start() { form1_->Load(); }

int Program::Run(const std::function<void()>& event_loop) {
  try {
    Start();
    event_loop();
    return 0;
  } catch (...) {
  }
  // The error left the load event before its common exit, or came later from another form.
  try {
    if (form1_->IsLoaded()) form1_->CommonExit();
  } catch (...) {
    // A second failure on the way out: nothing more to hand back.
  }
  return 1;
}

void Program::ShowConfig() {
  pictures_ = ConfigPictures{RenderStillPicture(), RenderNoteIcon(), icon_};
  config_ = std::make_unique<Config>(runtime_, module_, pictures_);
  config_->Show();
}

void Program::LoadCont() {
  pictures_.still = RenderStillPicture();
  cont_ = std::make_unique<Cont>(runtime_, module_, pictures_.still);
  cont_->Load();
}

}  // namespace vortamis
