#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/error.h"
#include "qt_runtime.h"

int main(int argc, char** argv) {
  // Taken before QApplication removes the arguments it knows from argv.
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  QApplication application(argc, argv);
  vortamis::QtRuntime runtime(std::move(arguments));
  int exit_code = 0;
  {
    auto program = std::make_unique<vortamis::Program>(runtime);
    try {
      program->Start();
      runtime.Exec();
    } catch (const vortamis::PlatformError&) {
      // An unhandled error ends the program silently, as nothing is logged.
      exit_code = 1;
    }
    // The forms and their DirectX objects go first: the display is handed back.
    program.reset();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return exit_code;
}
