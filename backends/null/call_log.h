#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vortamis {

// The platform calls made through the null backend, by name, in the order they were made.
// `on_call` runs as each one is made; it may raise, as a failing call would.
struct CallLog {
  std::vector<std::string> calls;
  std::function<void(const std::string&)> on_call;

  void Add(std::string name) {
    calls.push_back(std::move(name));
    if (on_call) on_call(calls.back());
  }
};

}  // namespace vortamis
