#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/handles.h"

namespace vortamis {

// True when this run is a protected full-screen run on X11, which the lock's own process
// holds: a full-screen switch and a password set. The caller has ruled out XScreenSaver's
// hack mode and native Wayland.
bool WantsLock(const std::vector<std::string>& arguments);

// Before anything else in the lock's process: the signals that a closed terminal, a broken
// pipe or a stray kill send do not end it (SIGTERM and SIGKILL still do); no core dump, and
// no other process of the user may read its memory.
void HardenLockProcess();

// What the scene's process was told by the lock that started it: the window it draws into
// and the socket to the lock. Nothing for an ordinary run.
struct SceneChildStart {
  WindowHandle window = 0;
  int lock_fd = -1;
};
std::optional<SceneChildStart> SceneChildFromEnvironment();

// The environment's names for the two.
inline constexpr const char* kSceneWindowVariable = "VORTAMIS_SCENE_WINDOW";
inline constexpr const char* kLockSocketVariable = "VORTAMIS_LOCK_SOCKET";
// The scene's process runs the saver by a switch of no other meaning: a full-screen run
// that asks for no caption of its own, since the lock's window holds it.
inline constexpr const char* kSceneChildSwitch = "/R";

}  // namespace vortamis
