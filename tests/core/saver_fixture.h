#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/program.h"
#include "backends/null/null_runtime.h"

namespace vortamis::testing {

// The whole program on the null backend, with a frame loop that stops after a set
// number of passes (until the saver can be stopped by input).
class SaverFixture {
 public:
  NullRuntime runtime;
  std::unique_ptr<Program> program;
  int passes = 0;
  int stop_after_passes = 3;
  std::function<void(Form1&)> at_pass;  // looks at the form during each pass

  void Start(const std::string& command_line) {
    Prepare(command_line);
    program->Start();
  }

  // As the backends' entry points run it: the exit status.
  int Run(const std::string& command_line, const std::function<void()>& event_loop) {
    Prepare(command_line);
    return program->Run(event_loop);
  }

  Form1& Form() { return program->MainForm(); }

 private:
  void Prepare(const std::string& command_line) {
    runtime.command_line = command_line;
    runtime.on_do_events = [this] {
      ++passes;
      if (at_pass) at_pass(program->MainForm());
      if (passes >= stop_after_passes) program->MainForm().Running = kFalse;
    };
    program = std::make_unique<Program>(runtime);
  }
};

}  // namespace vortamis::testing
