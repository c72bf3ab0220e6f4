#pragma once

#include <cstdint>
#include <map>

#include "platform/directx/types.h"
#include "platform/os.h"

namespace vortamis {

// One of our windows that takes part in window procedures: what it does by itself, where
// it can be placed, and its client area.
class ProcedureWindow {
 public:
  virtual std::int32_t OwnProcedure(std::uint32_t message, std::int32_t w_param,
                                    std::int32_t l_param) = 0;
  // Returns the previous parent, 0 when the window cannot go there.
  virtual WindowHandle SetParentWindow(WindowHandle new_parent) = 0;
  virtual RECT ClientRect() const = 0;

 protected:
  ~ProcedureWindow() = default;
};

// Window procedures by value, and which one each of our windows answers with. A window's
// own procedure has a value of its own, so that a procedure it had before subclassing can
// always be called on.
class WindowProcedures {
 public:
  // The window's own procedure is installed; returns its value.
  std::int32_t AddWindow(WindowHandle window, ProcedureWindow& own);
  void RemoveWindow(WindowHandle window);
  ProcedureWindow* Find(WindowHandle window) const;

  std::int32_t Register(WindowProcedure procedure);
  // Returns the procedure installed before, 0 when the window or the value is unknown.
  std::int32_t Install(WindowHandle window, std::int32_t procedure);
  // 0 for a value that names no procedure.
  std::int32_t Call(std::int32_t procedure, WindowHandle window, std::uint32_t message,
                    std::int32_t w_param, std::int32_t l_param) const;
  // Through the window's installed procedure, as the window system delivers a message.
  std::int32_t Send(WindowHandle window, std::uint32_t message, std::int32_t w_param,
                    std::int32_t l_param) const;

 private:
  struct Entry {
    ProcedureWindow* own = nullptr;
    std::int32_t own_procedure = 0;
    std::int32_t installed = 0;
  };

  std::int32_t next_value_ = 0x100;
  std::map<std::int32_t, WindowProcedure> registered_;
  std::map<std::int32_t, WindowHandle> own_procedures_;
  std::map<WindowHandle, Entry> windows_;
};

}  // namespace vortamis
