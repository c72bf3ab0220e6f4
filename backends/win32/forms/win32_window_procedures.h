#pragma once

#include <cstdint>
#include <map>

#include "backends/win32/win32_api.h"
#include "platform/held_error.h"

namespace vortamis {

// Window procedures by 32-bit value. A procedure of ours goes in through one thunk: the
// window's real procedure becomes the thunk, which finds this table in a window property
// and calls the procedure installed for the window. A platform procedure (the one a window
// had before) has a value too, and calling it is CallWindowProcW on the real one.
class Win32WindowProcedures {
 public:
  Win32WindowProcedures() = default;
  ~Win32WindowProcedures();
  Win32WindowProcedures(const Win32WindowProcedures&) = delete;
  Win32WindowProcedures& operator=(const Win32WindowProcedures&) = delete;

  // Where an error raised inside a procedure waits until the message loop raises it.
  void HoldErrorsIn(HeldError& held_error) { held_error_ = &held_error; }

  std::int32_t Register(WindowProcedure procedure);
  // Returns the previous procedure's value, 0 on failure.
  std::int32_t Install(HWND window, std::int32_t procedure);
  std::int32_t Call(std::int32_t procedure, HWND window, std::uint32_t message,
                    std::int32_t w_param, std::int32_t l_param);

 private:
  struct Procedure {
    WindowProcedure function;
    WNDPROC platform = nullptr;
  };

  static LRESULT CALLBACK Thunk(HWND window, UINT message, WPARAM w_param, LPARAM l_param);
  std::int32_t ValueOf(WNDPROC platform);

  std::int32_t next_value_ = 0x100;
  std::map<std::int32_t, Procedure> procedures_;
  std::map<HWND, std::int32_t> installed_;
  HeldError* held_error_ = nullptr;
};

}  // namespace vortamis
