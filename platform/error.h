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

// "Failing steps skipped": runs each step, records the first error and goes on.
class SkippedErrors {
 public:
  template <typename Step>
  void Run(Step&& step) {
    try {
      step();
    } catch (const PlatformError& e) {
      if (!recorded_) recorded_ = e.Number();
    }
  }

  bool Any() const { return recorded_ != 0; }
  std::int32_t First() const { return recorded_; }
  void Clear() { recorded_ = 0; }

 private:
  std::int32_t recorded_ = 0;
};

}  // namespace vortamis
