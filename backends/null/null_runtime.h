#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backends/null/call_log.h"
#include "backends/null/null_control.h"
#include "backends/null/null_display.h"
#include "backends/null/null_music.h"
#include "backends/null/null_os.h"
#include "backends/null/null_settings.h"
#include "platform/directx/software/software_directx.h"
#include "platform/forms.h"

namespace vortamis {

class NullWindow;

// A forms runtime without a window system: windows are records, events are scripted,
// and DirectX draws into a NullDisplay.
class NullRuntime : public FormsRuntime {
 public:
  struct MessageBoxCall {
    std::string text;
    std::string title;
    std::int32_t style;
    std::int32_t cursor_count;  // the display count while the box was up
  };

  NullRuntime();
  ~NullRuntime() override;

  std::string CommandLine() const override { return command_line; }
  std::string ProgramFolder() const override { return program_folder; }
  ScreenMetrics Screen() const override { return screen; }
  LocalTime Now() const override;
  void MsgBox(const std::string& text, const std::string& title, std::int32_t style) override;
  void DoEvents() override;
  std::unique_ptr<NativeWindow> CreateNativeWindow(const WindowSpec& layout,
                                                   WindowEvents& events) override;
  OsFunctions& Os() override { return os; }
  std::unique_ptr<DirectXBackend> CreateDirectX() override;
  std::unique_ptr<NativeControl> CreateNativeControl(NativeWindow& parent, const ControlSpec& layout,
                                                     ControlEvents& events) override;
  SettingsBackend* Settings() override { return has_settings ? &settings : nullptr; }
  NullControl* Control(WindowHandle handle);

  // Runs `event` during the next DoEvents, in the order posted.
  void Post(std::function<void()> event);
  // Input that arrives at a time of the display's scripted clock: it ends the display's
  // sleep then, and runs in the first DoEvents from then on.
  void PostAt(std::int64_t time_us, std::function<void()> event);
  NullWindow* Window(WindowHandle handle);
  std::vector<NullWindow*> Windows();

  // Set-up.
  std::string command_line;
  std::string program_folder = "/opt/vortamis";
  ScreenMetrics screen{1920 * 15, 1080 * 15, 15, 15};
  LocalTime now{12, 34, 56};  // at the start of the display's scripted clock
  bool directx_missing = false;
  std::int32_t directx_missing_error = 429;  // the number the missing DirectX raises
  bool has_settings = true;
  bool has_music = true;
  std::uint32_t tick_ms = 100000;
  std::uint32_t tick_step_ms = 0;  // added after every reading
  // Called at every DoEvents after the posted events; the frame loop's hook for tests.
  std::function<void()> on_do_events;

  // What was done. `calls` logs the OS functions, the windows' shows and moves, the
  // message boxes, the making of DirectX and the DirectDraw calls in one order.
  CallLog calls;
  std::vector<DirectDrawCall> directdraw_calls;
  NullOs os;
  NullDisplay display;
  NullSettings settings;
  NullMusic music;
  std::vector<MessageBoxCall> message_boxes;
  std::int32_t do_events_calls = 0;
  std::int32_t last_form_unloaded = 0;

 protected:
  void OnLastFormUnloaded() override { ++last_form_unloaded; }

 private:
  friend class NullWindow;
  friend class NullControl;
  std::map<WindowHandle, NullWindow*> windows_;
  std::map<WindowHandle, NullControl*> controls_;
  std::deque<std::function<void()>> posted_;
  std::multimap<std::int64_t, std::function<void()>> timed_;
  WindowHandle next_handle_ = 0x1000;
};

class NullWindow : public NativeWindow {
 public:
  NullWindow(NullRuntime& runtime, const WindowSpec& layout, WindowEvents& events,
             WindowHandle handle);
  ~NullWindow() override;

  void Show() override;
  void Move(std::int32_t left_twips, std::int32_t top_twips, std::int32_t width_twips,
            std::int32_t height_twips) override;
  void SetCaption(const std::string& text) override { caption = text; }
  WindowHandle Handle() const override { return handle_; }

  // Scripted input, delivered as the window system would.
  void Click() { events_.OnClick(); }
  void KeyPress(std::int16_t key_ascii) { events_.OnKeyPress(key_ascii); }
  void MouseMove(float x, float y) { events_.OnMouseMove(0, 0, x, y); }
  void RequestClose() { events_.OnCloseRequest(); }

  WindowSpec layout;
  std::string caption;
  bool shown = false;
  std::int32_t left_twips, top_twips, width_twips, height_twips;

 private:
  NullRuntime& runtime_;
  WindowEvents& events_;
  WindowHandle handle_;
};

}  // namespace vortamis
