#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vortamis {

// The one error type of the system: a failed platform or DirectX call raises it.
class PlatformError : public std::runtime_error {
 public:
  PlatformError(std::int32_t number, const std::string& message)
      : std::runtime_error(message), number_(number) {}

  std::int32_t Number() const { return number_; }

 private:
  std::int32_t number_;
};

namespace error_number {
inline constexpr std::int32_t kOverflow = 6;
inline constexpr std::int32_t kObjectNotSet = 91;
inline constexpr std::int32_t kUnavailable = 453;  // entry point of a library not found
}  // namespace error_number

// "Failing steps skipped": runs each step, records that one failed and goes on. Any
// exception counts, an error numbered 0 too: what matters is that an error happened.
class SkippedErrors {
 public:
  template <typename Step>
  void Run(Step&& step) {
    try {
      step();
    } catch (...) {
      any_ = true;
    }
  }

  bool Any() const { return any_; }

 private:
  bool any_ = false;
};

}  // namespace vortamis
