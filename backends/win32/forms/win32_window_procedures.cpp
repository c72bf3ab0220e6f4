/*
 * Lets window procedures be installed, chained and called by 32-bit values instead of addresses.
 * Register and ValueOf hand out values from one counter, for our functions and for platform
 * procedures. Install puts the thunk in front of a window and returns the value of what was there
 * before; a procedure passes that value to Call to go on to the old one. A window's property leads
 * the thunk to this table, and installed_ gives the procedure currently in charge.
 */
#include "backends/win32/forms/win32_window_procedures.h"

#include <utility>

#include "backends/win32/win32_os.h"

namespace vortamis {
namespace {

constexpr wchar_t kTableProperty[] = L"VortamisWindowProcedures";

}  // namespace

Win32WindowProcedures::~Win32WindowProcedures() {
  // Windows that outlive the table keep the thunk, which then hands them to their old
  // procedure's default handling.
  for (const auto& [window, procedure] : installed_) RemovePropW(window, kTableProperty);
}

std::int32_t Win32WindowProcedures::Register(WindowProcedure procedure) {
  // Values start at 0x100 and count up, which leaves 0 free to mean failure.
  const std::int32_t value = next_value_++;
  procedures_[value] = Procedure{std::move(procedure), nullptr};
  return value;
}

std::int32_t Win32WindowProcedures::ValueOf(WNDPROC platform) {
  // A known platform procedure keeps its value. `platform` must not be null, since entries made by
  // Register hold null there and would match.
  for (const auto& [value, procedure] : procedures_) {
    if (procedure.platform == platform) return value;
  }
  const std::int32_t value = next_value_++;
  procedures_[value] = Procedure{nullptr, platform};
  return value;
}

std::int32_t Win32WindowProcedures::Install(HWND window, std::int32_t procedure) {
  if (!IsWindow(window) || !procedures_.contains(procedure)) return 0;
  // The thunk is already in place, so only the value changes, even for a platform procedure. If
  // 256 replaced a procedure valued 257, installing 257 again returns 256, and the thunk then
  // reaches the old procedure through Call.
  if (const auto found = installed_.find(window); found != installed_.end()) {
    return std::exchange(found->second, procedure);
  }
  // A platform procedure installed again is the plain platform subclassing.
  if (WNDPROC platform = procedures_[procedure].platform) {
    const LONG_PTR previous =
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(platform));
    return previous == 0 ? 0 : ValueOf(reinterpret_cast<WNDPROC>(previous));
  }
  // Property and map entry come before the swap, so the thunk can find its way from the first
  // message; both are taken back if the swap fails.
  SetPropW(window, kTableProperty, reinterpret_cast<HANDLE>(this));
  installed_[window] = procedure;
  const LONG_PTR previous = SetWindowLongPtrW(window, GWLP_WNDPROC,
                                              reinterpret_cast<LONG_PTR>(&Thunk));
  if (previous == 0) {
    installed_.erase(window);
    RemovePropW(window, kTableProperty);
    return 0;
  }
  return ValueOf(reinterpret_cast<WNDPROC>(previous));
}

std::int32_t Win32WindowProcedures::Call(std::int32_t procedure, HWND window,
                                         std::uint32_t message, std::int32_t w_param,
                                         std::int32_t l_param) {
  const auto found = procedures_.find(procedure);
  if (found == procedures_.end()) return 0;
  if (WNDPROC platform = found->second.platform) {
    return static_cast<std::int32_t>(
        CallWindowProcW(platform, window, message, static_cast<WPARAM>(w_param),
                        static_cast<LPARAM>(l_param)));
  }
  // A copy: the procedure may register others or destroy its window while it runs.
  const WindowProcedure function = found->second.function;
  return function(FromHwnd(window), message, w_param, l_param);
}

LRESULT CALLBACK Win32WindowProcedures::Thunk(HWND window, UINT message, WPARAM w_param,
                                              LPARAM l_param) {
  auto* self = reinterpret_cast<Win32WindowProcedures*>(GetPropW(window, kTableProperty));
  if (self == nullptr) return DefWindowProcW(window, message, w_param, l_param);
  const auto found = self->installed_.find(window);
  if (found == self->installed_.end()) return DefWindowProcW(window, message, w_param, l_param);
  // Copied out because the procedure may install another one or destroy the window, which changes
  // or removes this entry during the call.
  const std::int32_t procedure = found->second;
  LRESULT result = 0;
  // With no message loop of ours to raise it, an error ends here.
  HeldError unraised;
  HeldError& held_error = self->held_error_ ? *self->held_error_ : unraised;
  held_error.Run([&] {
    result = self->Call(procedure, window, message, static_cast<std::int32_t>(w_param),
                        static_cast<std::int32_t>(l_param));
  });
  // This is the last message a window gets. The procedure has seen it, and the entry goes so that
  // a later window with the same handle value does not count as installed.
  if (message == WM_NCDESTROY) {
    self->installed_.erase(window);
    RemovePropW(window, kTableProperty);
  }
  return result;
}

}  // namespace vortamis
