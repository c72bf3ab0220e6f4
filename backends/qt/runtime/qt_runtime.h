#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms.h"

namespace vortamis {

class FormWindows;
class HackHost;
struct HackOptions;
class QtDisplay;
class QtOs;
class SoftwareDisplay;

// The forms runtime on Qt widgets. Needs a QApplication that outlives it.
class QtRuntime : public FormsRuntime {
 public:
  // `arguments`: the command line without the program's path.
  explicit QtRuntime(std::vector<std::string> arguments);
  ~QtRuntime() override;

  std::string CommandLine() const override;
  std::string ProgramFolder() const override;
  ScreenMetrics Screen() const override;
  LocalTime Now() const override;
  void MsgBox(const std::string& text, const std::string& title, std::int32_t style) override;
  void DoEvents() override;
  std::unique_ptr<NativeWindow> CreateNativeWindow(const WindowSpec& layout,
                                                   WindowEvents& events) override;
  OsFunctions& Os() override;
  std::unique_ptr<DirectXBackend> CreateDirectX() override;
  std::unique_ptr<NativeControl> CreateNativeControl(NativeWindow& parent, const ControlSpec& layout,
                                                     ControlEvents& events) override;
  SettingsBackend* Settings() override;

  // Runs the event loop while a form is loaded; raises what a handler raised in it.
  void Exec();
  QtDisplay& Display();
  // The OS functions with what only Linux has: the cursor's state, the compositor's hold.
  QtOs& LinuxOs();
  // Another display takes the place of the Qt windows' for the DirectX objects made after.
  void UseDisplay(SoftwareDisplay& display) { display_in_use_ = &display; }
  // XScreenSaver's hack mode: the forms' window goes into `target`, the music options of
  // `options` stand in for the stored ones, and only the instance that holds the user's
  // music lock plays music; a preview never takes it. Before any form is loaded.
  void EnterHackMode(WindowHandle target, const HackOptions& options);
  const HackHost* Hack() const;
  // The scene's process under the lock: the forms' window goes into `target`, the lock's
  // socket `lock_fd` brings the input and answers for the password; the music plays as in
  // any run. Before any form is loaded.
  void EnterLockScene(WindowHandle target, int lock_fd);
  // Hack mode stops catching SIGTERM, which from then on ends the process at once; true
  // when SIGTERM ended the run.
  bool ReleaseHackTermination();
  FormWindows& Windows();

 protected:
  void OnLastFormUnloaded() override;

 private:
  // The moment the scene's clocks read for the pass being drawn, and how far behind now.
  std::chrono::steady_clock::time_point SceneTime();
  std::chrono::nanoseconds SceneDelay() const;

  // The windows, display, OS functions, music and settings, in the order they are made.
  struct Parts;

  std::vector<std::string> arguments_;
  std::unique_ptr<Parts> parts_;
  SoftwareDisplay* display_in_use_;
};

}  // namespace vortamis
