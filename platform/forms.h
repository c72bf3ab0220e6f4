#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/controls.h"
#include "platform/directx/backend.h"
#include "platform/handles.h"
#include "platform/os.h"
#include "platform/settings.h"

namespace vortamis {

enum class FormScale { kPixels, kTwips };

// How a form's window looks; positions and sizes in twips.
struct WindowSpec {
  std::string caption;
  FormScale scale = FormScale::kTwips;
  bool border = true;
  bool in_taskbar = true;
  bool tool_window = false;  // a thin caption with only a close box
  bool sizable = false;
  const RgbPicture* icon = nullptr;
  // Where the platform places a new window (left and top unused), until a move places it.
  bool default_position = false;
  std::int32_t left_twips = 0;
  std::int32_t top_twips = 0;
  std::int32_t width_twips = 4800;
  std::int32_t height_twips = 3600;
};

// What a native window reports to its form.
class WindowEvents {
 public:
  virtual void OnClick() = 0;
  // Only for keystrokes that produce a character.
  virtual void OnKeyPress(std::int16_t key_ascii) = 0;
  // Positions in the form's scale.
  virtual void OnMouseMove(std::int16_t button, std::int16_t shift, float x, float y) = 0;
  // Any request to close the window: window manager, Alt+F4, WM_CLOSE.
  virtual void OnCloseRequest() = 0;

 protected:
  ~WindowEvents() = default;
};

// A toolkit window. Destroying it from inside one of its own events must be safe.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual void Show() = 0;
  virtual void Move(std::int32_t left_twips, std::int32_t top_twips, std::int32_t width_twips,
                    std::int32_t height_twips) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual WindowHandle Handle() const = 0;
};

struct ScreenMetrics {
  std::int32_t width_twips = 0;
  std::int32_t height_twips = 0;
  std::int32_t twips_per_pixel_x = 15;
  std::int32_t twips_per_pixel_y = 15;
};

struct LocalTime {
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;
  std::int32_t millisecond = 0;
};

inline constexpr std::int32_t MB_ICONINFORMATION = 0x40;

// The global services of the forms runtime, and the factory of everything a backend makes.
class FormsRuntime {
 public:
  virtual ~FormsRuntime() = default;

  // The text that follows the program's path and the blanks after it.
  virtual std::string CommandLine() const = 0;
  // Without a trailing separator.
  virtual std::string ProgramFolder() const = 0;
  // Between the folders of a path.
  virtual char PathSeparator() const { return '/'; }
  // The longest path, in bytes of its UTF-8 text, that the platform can open; a longer
  // text names no file. POSIX's PATH_MAX less its NUL.
  virtual std::size_t MaxPathBytes() const { return 4095; }
  virtual ScreenMetrics Screen() const = 0;
  virtual LocalTime Now() const = 0;
  // Modal, with an OK button.
  virtual void MsgBox(const std::string& text, const std::string& title, std::int32_t style) = 0;
  // Processes every pending event and returns when none is left.
  virtual void DoEvents() = 0;

  virtual std::unique_ptr<NativeWindow> CreateNativeWindow(const WindowSpec& layout,
                                                           WindowEvents& events) = 0;
  virtual OsFunctions& Os() = 0;
  // Raises when DirectX is not available.
  virtual std::unique_ptr<DirectXBackend> CreateDirectX() = 0;
  // A control on a form's window.
  virtual std::unique_ptr<NativeControl> CreateNativeControl(NativeWindow& parent,
                                                             const ControlSpec& layout,
                                                             ControlEvents& events) = 0;
  // Null where the platform has no settings store: every read then gives the caller's
  // default and every write fails.
  virtual SettingsBackend* Settings() = 0;

  // The process ends when no form is loaded and no handler runs.
  void FormLoaded() { ++loaded_forms_; }
  void FormUnloaded() {
    if (--loaded_forms_ == 0) OnLastFormUnloaded();
  }
  std::int32_t LoadedForms() const { return loaded_forms_; }

 protected:
  virtual void OnLastFormUnloaded() {}

 private:
  std::int32_t loaded_forms_ = 0;
};

inline constexpr std::int16_t vbFormControlMenu = 0;
inline constexpr std::int16_t vbFormCode = 1;

// A window with the load / query-unload / unload lifecycle. Handlers are overridden by
// each form; the cancel flags are true when -1.
class Form : private WindowEvents {
 public:
  Form(FormsRuntime& runtime, WindowSpec layout);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Creates the window without showing it and raises the load event.
  void Load();
  void Show();
  // Returns false when a handler cancelled the unload.
  bool Unload(std::int16_t unload_mode = vbFormCode);
  void Move(std::int32_t left_twips, std::int32_t top_twips, std::int32_t width_twips,
            std::int32_t height_twips);
  void SetCaption(const std::string& caption);

  const std::string& Caption() const { return spec_.caption; }
  bool IsLoaded() const { return window_ != nullptr; }
  WindowHandle hWnd() const;

 protected:
  FormsRuntime& Runtime() { return runtime_; }
  // Controls are created with the window, in the order added, and destroyed with it.
  void AddControl(Control& control) { controls_.push_back(&control); }

  virtual void Form_Load() {}
  virtual void Form_QueryUnload(std::int16_t& /*cancel*/, std::int16_t /*unload_mode*/) {}
  virtual void Form_Unload(std::int16_t& /*cancel*/) {}
  virtual void Form_Click() {}
  virtual void Form_KeyPress(std::int16_t& /*key_ascii*/) {}
  virtual void Form_MouseMove(std::int16_t /*button*/, std::int16_t /*shift*/, float /*x*/,
                              float /*y*/) {}

 private:
  void OnClick() override { Form_Click(); }
  void OnKeyPress(std::int16_t key_ascii) override { Form_KeyPress(key_ascii); }
  void OnMouseMove(std::int16_t button, std::int16_t shift, float x, float y) override {
    Form_MouseMove(button, shift, x, y);
  }
  void OnCloseRequest() override { Unload(vbFormControlMenu); }
  void CreateWindow();

  void DestroyWindow();

  FormsRuntime& runtime_;
  WindowSpec spec_;
  std::vector<Control*> controls_;
  std::unique_ptr<NativeWindow> window_;
};

}  // namespace vortamis
