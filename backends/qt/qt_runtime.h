#pragma once

#include <memory>
#include <string>
#include <vector>

#include "music/fluid_music.h"
#include "music/music_lock.h"
#include "music/silent_music.h"
#include "x11/hack_host.h"
#include "forms/form_windows.h"
#include "platform/forms.h"
#include "display/qt_display.h"
#include "qt_os.h"
#include "qt_settings.h"

namespace vortamis {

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
  QtOs& Os() override { return os_; }
  std::unique_ptr<DirectXBackend> CreateDirectX() override;
  std::unique_ptr<NativeControl> CreateNativeControl(NativeWindow& parent, const ControlSpec& layout,
                                                     ControlEvents& events) override;
  SettingsBackend* Settings() override { return &settings_; }

  // Runs the event loop while a form is loaded; raises what a handler raised in it.
  void Exec();
  QtDisplay& Display() { return display_; }
  // Another display takes the place of the Qt windows' for the DirectX objects made after.
  void UseDisplay(SoftwareDisplay& display) { display_in_use_ = &display; }
  // XScreenSaver's hack mode: the forms' window goes into `target`, and only the instance
  // that holds the user's music lock plays music. Before any form is loaded.
  void EnterHackMode(WindowHandle target);
  const HackHost* Hack() const { return hack_.get(); }
  // Hack mode stops catching SIGTERM, which from then on ends the process at once; true
  // when SIGTERM ended the run.
  bool ReleaseHackTermination() { return hack_ && hack_->ReleaseTermination(); }
  FormWindows& Windows() { return windows_; }

 protected:
  void OnLastFormUnloaded() override;

 private:
  // The moment the scene's clocks read for the pass being drawn, and how far behind now.
  std::chrono::steady_clock::time_point SceneTime();
  std::chrono::nanoseconds SceneDelay() const;

  std::vector<std::string> arguments_;
  FormWindows windows_;
  QtDisplay display_;
  SoftwareDisplay* display_in_use_ = &display_;
  QtOs os_;
  FluidMusic music_;
  SilentMusic silent_music_;
  MusicLock music_lock_;
  std::unique_ptr<HackHost> hack_;
  QtSettings settings_{QtSettings::DefaultFolder()};
};

}  // namespace vortamis
