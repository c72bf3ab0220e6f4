#pragma once

#include <optional>

#include "backends/win32/music/dmusic_backend.h"
#include "backends/win32/win32_api.h"
#include "backends/win32/win32_os.h"
#include "backends/win32/win32_settings.h"
#include "platform/held_error.h"

namespace vortamis {

// The forms runtime on Win32 windows and the platform's message queue.
class Win32Runtime : public FormsRuntime {
 public:
  explicit Win32Runtime(HINSTANCE instance);
  ~Win32Runtime() override;
  Win32Runtime(const Win32Runtime&) = delete;
  Win32Runtime& operator=(const Win32Runtime&) = delete;

  std::string CommandLine() const override;
  std::string ProgramFolder() const override;
  char PathSeparator() const override { return '\\'; }
  // MAX_PATH less its NUL, each UTF-16 unit at most three bytes of UTF-8; the music loader
  // takes no longer name.
  std::size_t MaxPathBytes() const override { return 259 * 3; }
  ScreenMetrics Screen() const override;
  LocalTime Now() const override;
  void MsgBox(const std::string& text, const std::string& title, std::int32_t style) override;
  void DoEvents() override;
  std::unique_ptr<NativeWindow> CreateNativeWindow(const WindowSpec& layout,
                                                   WindowEvents& events) override;
  OsFunctions& Os() override { return os_; }
  std::unique_ptr<DirectXBackend> CreateDirectX() override;
  std::unique_ptr<NativeControl> CreateNativeControl(NativeWindow& parent, const ControlSpec& layout,
                                                     ControlEvents& events) override;
  SettingsBackend* Settings() override { return &settings_; }

  // Waits for and dispatches messages while any form is loaded.
  void RunMessageLoop();

 protected:
  void OnLastFormUnloaded() override;

 private:
  void Dispatch(const MSG& message);

  HINSTANCE instance_;
  ATOM form_class_;
  DirectMusicSystem music_;
  Win32Os os_;
  Win32Settings settings_;
  HeldError held_error_;
  // A quit that came while events were processed between frames.
  std::optional<int> held_quit_code_;
};

}  // namespace vortamis
