#include "app/program.h"

namespace vortamis {

Program::Program(FormsRuntime& runtime)
    : runtime_(runtime),
      module_(runtime.Os()),
      form1_(std::make_unique<Form1>(runtime, module_, *this)) {}

Program::~Program() = default;

void Program::Start() { form1_->Load(); }

// The configuration dialog and the preview form come with their own forms; until then
// these modes end at once through the common exit.
void Program::ShowConfig() {}
void Program::LoadCont() {}

}  // namespace vortamis
