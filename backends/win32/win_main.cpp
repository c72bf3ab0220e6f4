// The entry of vortamis.scr: the same start as the Linux program, on the Win32 runtime.
#include "app/program.h"
#include "win32_runtime.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*arguments*/,
                   int /*show*/) {
  try {
    vortamis::Win32Runtime runtime(instance);
    vortamis::Program program(runtime);
    program.Start();
    runtime.RunMessageLoop();
  } catch (const vortamis::PlatformError&) {
    // Nothing is shown for a failure no routine handled; the exit code tells it.
    return 1;
  }
  return 0;
}
