#pragma once

#include <string>
#include <vector>

namespace vortamis {

// The protected full-screen run on X11, as a process of its own: it holds the screen, the
// input, the prompt and the password check, and runs the scene and the music in a child
// that may crash or hang without opening the screen. `argv`: the program's, whole; the
// switch "/S" makes the lock the single instance. Returns the exit status: 0 once the
// password was given.
int RunLock(int argc, char** argv);

}  // namespace vortamis
