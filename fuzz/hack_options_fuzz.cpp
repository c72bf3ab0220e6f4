// Any command line and XSCREENSAVER_WINDOW give a defined outcome; an error always says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "backends/qt/xscreensaver/hack_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // NUL separates the arguments; the text after the last one is the environment value.
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(data[i]);
    }
  }
  std::optional<std::string> environment;
  if (parts.size() > 1) {
    environment = parts.back();
    parts.pop_back();
  }
  const vortamis::HackOptions options = vortamis::ReadHackOptions(parts, environment);
  using Kind = vortamis::HackOptions::Kind;
  if (options.kind == Kind::kError && options.error.empty()) std::abort();
  if (options.kind == Kind::kWindow && options.window == 0) std::abort();
  return 0;
}
