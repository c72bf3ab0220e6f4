/*
 * Numbers window procedures and routes messages by those numbers. One counter serves both the
 * windows' own procedures and the registered ones, so a value never names two of them. Send looks
 * up what a window has installed and goes through Call; Install returns the former value, which a
 * registered procedure can hand to Call to pass a message on.
 */
#include "backends/qt/forms/window_procedures.h"

#include <utility>

namespace vortamis {

// A window added again loses its old value: if it had 256 and now gets 257, Call with 256 returns
// 0. The pointer to own is kept until RemoveWindow.
std::int32_t WindowProcedures::AddWindow(WindowHandle window, ProcedureWindow& own) {
  RemoveWindow(window);
  const std::int32_t value = next_value_++;
  own_procedures_[value] = window;
  windows_[window] = Entry{&own, value, value};
  return value;
}

void WindowProcedures::RemoveWindow(WindowHandle window) {
  const auto found = windows_.find(window);
  if (found == windows_.end()) return;
  own_procedures_.erase(found->second.own_procedure);
  windows_.erase(found);
}

ProcedureWindow* WindowProcedures::Find(WindowHandle window) const {
  const auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : found->second.own;
}

std::int32_t WindowProcedures::Register(WindowProcedure procedure) {
  const std::int32_t value = next_value_++;
  registered_[value] = std::move(procedure);
  return value;
}

std::int32_t WindowProcedures::Install(WindowHandle window, std::int32_t procedure) {
  const auto found = windows_.find(window);
  if (found == windows_.end()) return 0;
  if (!registered_.contains(procedure) && !own_procedures_.contains(procedure)) return 0;
  return std::exchange(found->second.installed, procedure);
}

std::int32_t WindowProcedures::Call(std::int32_t procedure, WindowHandle window,
                                    std::uint32_t message, std::int32_t w_param,
                                    std::int32_t l_param) const {
  if (const auto own = own_procedures_.find(procedure); own != own_procedures_.end()) {
    // The value decides the window here, not the window argument. The lookup cannot fail, because
    // both maps gain and lose their entries together.
    return windows_.at(own->second).own->OwnProcedure(message, w_param, l_param);
  }
  const auto found = registered_.find(procedure);
  if (found == registered_.end()) return 0;
  // A copy: the procedure may register others or end its window while it runs.
  const WindowProcedure call = found->second;
  return call(window, message, w_param, l_param);
}

std::int32_t WindowProcedures::Send(WindowHandle window, std::uint32_t message,
                                    std::int32_t w_param, std::int32_t l_param) const {
  const auto found = windows_.find(window);
  if (found == windows_.end()) return 0;
  return Call(found->second.installed, window, message, w_param, l_param);
}

}  // namespace vortamis
