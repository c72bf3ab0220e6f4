// The entry of vortamis.scr: the same start as the Linux program, on the Win32 runtime.
#include "app/program.h"
#include "backends/win32/win32_runtime.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*arguments*/,
                   int /*show*/) {
  // Nothing is shown for a failure no routine handled; the exit status tells it.
  try {
    vortamis::Win32Runtime runtime(instance);
    vortamis::Program program(runtime);
    return program.Run([&runtime] { runtime.RunMessageLoop(); });
  } catch (...) {
    return 1;
  }
}
