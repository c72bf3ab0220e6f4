#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "backends/qt/lock/lock.h"
#include "backends/qt/lock/lock_start.h"
#include "backends/qt/process/info_switches.h"
#include "backends/qt/process/qt_start_failure.h"
#include "backends/qt/process/termination_signal.h"
#include "backends/qt/runtime/qt_runtime.h"
#include "backends/qt/wayland/headless_platform.h"
#include "backends/qt/wayland/wayland_saver.h"
#include "backends/qt/wayland/wayland_start.h"
#include "backends/qt/x11/display_check.h"
#include "backends/qt/x11/x11_embedding.h"
#include "backends/qt/xscreensaver/add_to_xscreensaver.h"
#include "backends/qt/xscreensaver/hack_options.h"

namespace {

struct Outcome {
  int exit_code = 0;
  // XScreenSaver's daemon sent SIGTERM: the process ends by it once everything is undone.
  bool terminated = false;
};

Outcome Main(int argc, char** argv) {
  // Taken before QApplication removes the arguments it knows from argv.
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Answered before anything opens a window: only these exact words, alone.
  if (const std::optional<std::string> text = vortamis::InfoSwitchText(arguments)) {
    std::fputs(text->c_str(), stdout);
    return {std::fflush(stdout) == 0 ? 0 : 1};
  }
  if (arguments == std::vector<std::string>{"--add-to-xscreensaver"}) {
    const vortamis::AddOutcome added =
        vortamis::AddToXScreenSaver(vortamis::DefaultXScreenSaverFiles(), stdout, stderr);
    if (added.changed && vortamis::TellXScreenSaverToRestart()) {
      std::puts("The running XScreenSaver daemon starts again with the new list.");
    }
    return {added.exit_status};
  }
  // Started by the lock to draw the scene: its own full-screen run, asking no caption.
  const std::optional<vortamis::SceneChildStart> scene_child =
      vortamis::SceneChildFromEnvironment();
  if (scene_child) arguments = {vortamis::kSceneChildSwitch};
  const char* xscreensaver_window = std::getenv("XSCREENSAVER_WINDOW");
  const vortamis::HackOptions hack = vortamis::ReadHackOptions(
      arguments, xscreensaver_window ? std::optional<std::string>(xscreensaver_window)
                                     : std::nullopt);
  if (hack.kind == vortamis::HackOptions::Kind::kError) {
    std::fprintf(stderr, "vortamis: %s\n", hack.error.c_str());
    return {2};
  }
  if (const std::optional<std::string> problem =
          hack.kind == vortamis::HackOptions::Kind::kNone
              ? vortamis::FullScreenPlatformProblem(arguments)
              : std::nullopt) {
    std::fprintf(stderr, "vortamis: %s\n", problem->c_str());
    return {1};
  }
  std::optional<vortamis::WaylandStart> wayland =
      hack.kind == vortamis::HackOptions::Kind::kNone && !scene_child
          ? vortamis::ChooseWaylandStart(arguments)
          : std::nullopt;
  if (wayland && wayland->kind == vortamis::WaylandRunKind::kRefuse) {
    std::fprintf(stderr, "vortamis: %s\n", std::string(vortamis::kNoScreenHoldMessage).c_str());
    return {1};
  }
  const bool native_wayland = wayland && wayland->Native();
  if (native_wayland && !wayland->first_instance) return {0};  // another saver holds the screen
  if (native_wayland) vortamis::WaylandSaver::KeepQtOffScreen();
  if (const std::optional<std::string> problem = vortamis::X11DisplayProblem(arguments)) {
    std::fprintf(stderr, "vortamis: %s\n", problem->c_str());
    return {1};
  }
  // Covers the lock's own start too: it makes its QApplication inside.
  std::optional<vortamis::QtStartFailureExit> start_failure_exit(std::in_place);
  if (!scene_child && hack.kind == vortamis::HackOptions::Kind::kNone && !native_wayland &&
      vortamis::WantsLock(arguments)) {
    return {vortamis::RunLock(argc, argv)};
  }
  QApplication application(argc, argv);
  start_failure_exit.reset();
  vortamis::QtRuntime runtime(std::move(arguments));
  if (hack.kind != vortamis::HackOptions::Kind::kNone) {
    const vortamis::WindowHandle target = hack.kind == vortamis::HackOptions::Kind::kRoot
                                              ? vortamis::X11RootWindow()
                                              : hack.window;
    if (target == 0 || !vortamis::X11WindowSize(target)) {
      std::fprintf(stderr, "vortamis: no window 0x%lx to draw into\n",
                   static_cast<unsigned long>(target));
      return {2};
    }
    runtime.EnterHackMode(target, hack);
  }
  if (scene_child) runtime.EnterLockScene(scene_child->window, scene_child->lock_fd);
  std::unique_ptr<vortamis::WaylandSaver> wayland_saver;
  if (native_wayland) {
    wayland_saver = std::make_unique<vortamis::WaylandSaver>(*wayland, runtime);
  }
  auto program = std::make_unique<vortamis::Program>(runtime);
  int exit_code = program->Run([&runtime] { runtime.Exec(); });
  // The saver ends cleanly where another locker holds the session, but it did not run.
  if (wayland_saver && wayland_saver->Refused()) exit_code = 1;
  // The forms and their DirectX objects go first: the display is handed back.
  program.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return {exit_code, runtime.ReleaseHackTermination()};
}

}  // namespace

int main(int argc, char** argv) {
  // A write to a closed socket or pipe (a display that went, a closed terminal's stderr)
  // fails with EPIPE where it is made, instead of ending the run from outside.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    const Outcome outcome = Main(argc, argv);
    if (outcome.terminated) vortamis::EndByTerminationSignal();
    return outcome.exit_code;
  } catch (...) {
    // Failed before the program could start (or while it was released): nothing is logged.
    return 1;
  }
}
