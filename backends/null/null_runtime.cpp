/*
 * Drives a program with no window system, on the display's scripted clock. Windows register in a
 * map under their handle, which the OS fake reads through a callback when it needs their captions.
 * Events wait in a queue or by due time until DoEvents runs them; the display learns the earliest
 * due time through next_input_us. The time of day and the tick readings both build on
 * display.time_us, so moving that clock moves both.
 */
#include "backends/null/null_runtime.h"

#include "platform/error.h"

namespace vortamis {

// os is built before windows_, so its callback must not run until construction is over. Both
// callbacks capture this, so the object must stay where it is.
NullRuntime::NullRuntime()
    : os(
          [this] {
            std::vector<std::pair<WindowHandle, std::string>> list;
            for (const auto& [handle, window] : windows_) list.emplace_back(handle, window->caption);
            return list;
          },
          calls) {
  display.next_input_us = [this]() -> std::optional<std::int64_t> {
    if (timed_.empty()) return std::nullopt;
    return timed_.begin()->first;
  };
}

LocalTime NullRuntime::Now() const {
  constexpr std::int64_t kDay_ms = 24 * 3600 * 1000;
  const std::int64_t start_ms =
      ((now.hour * 60LL + now.minute) * 60 + now.second) * 1000 + now.millisecond;
  // The remainder wraps past midnight: a start of 12:34:56 is 45,296,000 ms, and twelve hours
  // later the sum of 88,496,000 leaves 2,096,000, which is 00:34:56.
  const std::int64_t ms = (start_ms + display.time_us / 1000) % kDay_ms;
  return LocalTime{static_cast<std::int32_t>(ms / 3600000),
                   static_cast<std::int32_t>(ms / 60000 % 60),
                   static_cast<std::int32_t>(ms / 1000 % 60), static_cast<std::int32_t>(ms % 1000)};
}

NullRuntime::~NullRuntime() = default;

void NullRuntime::MsgBox(const std::string& text, const std::string& title, std::int32_t style) {
  calls.Add("MsgBox");
  message_boxes.push_back({text, title, style, os.cursor_count});
}

void NullRuntime::DoEvents() {
  ++do_events_calls;
  while (!posted_.empty()) {
    // Taken out of the queue before it runs, since an event may post more or call DoEvents itself;
    // what it posts still runs in this loop.
    auto event = std::move(posted_.front());
    posted_.pop_front();
    event();
  }
  // The clock is read again each round, so an event that advances it can make the next one due.
  while (!timed_.empty() && timed_.begin()->first <= display.time_us) {
    auto event = std::move(timed_.begin()->second);
    timed_.erase(timed_.begin());
    event();
  }
  if (on_do_events) on_do_events();
}

void NullRuntime::Post(std::function<void()> event) { posted_.push_back(std::move(event)); }

void NullRuntime::PostAt(std::int64_t time_us, std::function<void()> event) {
  timed_.emplace(time_us, std::move(event));
}

std::unique_ptr<NativeWindow> NullRuntime::CreateNativeWindow(const WindowSpec& layout,
                                                              WindowEvents& events) {
  return std::make_unique<NullWindow>(*this, layout, events, next_handle_++);
}

std::unique_ptr<DirectXBackend> NullRuntime::CreateDirectX() {
  calls.Add("CreateDirectX");
  if (directx_missing) {
    throw PlatformError(directx_missing_error, "ActiveX component can't create object");
  }
  auto directx = std::make_unique<SoftwareDirectX>(
      display,
      [this] {
        // The step counts from the next reading on: with tick_ms 100000, a step of 5 and the clock
        // at 2,000,000 us, two readings give 102000 and 102005.
        const auto reading = static_cast<std::uint32_t>(tick_ms + display.time_us / 1000);
        tick_ms += tick_step_ms;
        return reading;
      },
      has_music ? &music : nullptr);
  directx->RecordCalls([this](const DirectDrawCall& call) {
    directdraw_calls.push_back(call);
    calls.Add(call.name);
  });
  return directx;
}

std::unique_ptr<NativeControl> NullRuntime::CreateNativeControl(NativeWindow&,
                                                                const ControlSpec& layout,
                                                                ControlEvents& events) {
  return std::make_unique<NullControl>(*this, layout, events, next_handle_++);
}

NullControl* NullRuntime::Control(WindowHandle handle) {
  const auto found = controls_.find(handle);
  return found == controls_.end() ? nullptr : found->second;
}

NullWindow* NullRuntime::Window(WindowHandle handle) {
  const auto found = windows_.find(handle);
  return found == windows_.end() ? nullptr : found->second;
}

std::vector<NullWindow*> NullRuntime::Windows() {
  std::vector<NullWindow*> list;
  // Handles are given out in rising order, so the map lists the oldest window first.
  for (const auto& [handle, window] : windows_) list.push_back(window);
  return list;
}

NullWindow::NullWindow(NullRuntime& runtime, const WindowSpec& window_spec,
                       WindowEvents& events, WindowHandle handle)
    : layout(window_spec),
      caption(window_spec.caption),
      left_twips(window_spec.left_twips),
      top_twips(window_spec.top_twips),
      width_twips(window_spec.width_twips),
      height_twips(window_spec.height_twips),
      runtime_(runtime),
      events_(events),
      handle_(handle) {
  runtime_.windows_[handle_] = this;
}

// The map holds bare pointers, so a window must leave it here, and the runtime must outlive its
// windows.
NullWindow::~NullWindow() { runtime_.windows_.erase(handle_); }

void NullWindow::Show() {
  runtime_.calls.Add("Show");
  shown = true;
}

void NullWindow::Move(std::int32_t left, std::int32_t top, std::int32_t width,
                      std::int32_t height) {
  runtime_.calls.Add("Move");
  left_twips = left;
  top_twips = top;
  width_twips = width;
  height_twips = height;
}

}  // namespace vortamis
