#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/os.h"

namespace vortamis {

// The OS functions' window procedures, served the same way on every backend: a table of the
// backend's own registers procedures, installs them on windows and calls them.
// `ToWindow` turns a handle into the table's window type.
template <typename Table, auto ToWindow = std::identity{}>
class ProcedureTableOs : public OsFunctions {
 public:
  std::int32_t RegisterWindowProcedure(WindowProcedure procedure) override {
    return procedures_.Register(std::move(procedure));
  }
  std::int32_t SetWindowLongA(WindowHandle window, std::int32_t index,
                              std::int32_t new_value) override {
    if (index != GWL_WNDPROC) return 0;
    return procedures_.Install(ToWindow(window), new_value);
  }
  std::int32_t CallWindowProcA(std::int32_t procedure, WindowHandle window, std::uint32_t message,
                               std::int32_t w_param, std::int32_t l_param) override {
    return procedures_.Call(procedure, ToWindow(window), message, w_param, l_param);
  }
  Table& Procedures() { return procedures_; }

 protected:
  Table procedures_;
};

}  // namespace vortamis
