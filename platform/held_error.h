#pragma once

#include <exception>
#include <utility>

namespace vortamis {

// An error raised by a handler that the window system called. It must not cross the
// window system's frames, so it waits here until dispatch has returned to the program,
// which raises it then. The first error wins: a later one, raised before the first was
// raised again, is dropped.
class HeldError {
 public:
  // Runs `handler` and holds what it raises. True when the handler returned normally.
  template <typename Handler>
  bool Run(Handler&& handler) {
    try {
      std::forward<Handler>(handler)();
      return true;
    } catch (...) {
      if (!held_) held_ = std::current_exception();
      return false;
    }
  }

  bool Any() const { return held_ != nullptr; }

  // Raises the held error, if there is one; nothing is held afterwards.
  void RaiseHeld() {
    if (!held_) return;
    std::rethrow_exception(std::exchange(held_, nullptr));
  }

 private:
  std::exception_ptr held_;
};

}  // namespace vortamis
