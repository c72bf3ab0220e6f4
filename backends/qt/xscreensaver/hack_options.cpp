#include "backends/qt/xscreensaver/hack_options.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vortamis {
namespace {

std::string UpperAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return text;
}

// The Windows switches read only the first two characters of the whole line.
bool WindowsSwitch(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += argument;
  }
  if (line.empty()) return true;
  const std::string head = UpperAscii(line.substr(0, 2));
  return head == "/C" || head == "/S" || head == "/P" || head == "/A";
}

// XScreenSaver's common options that carry a value; the value is no option of its own.
bool TakesValue(const std::string& option) {
  return option == "-visual" || option == "--visual" || option == "-display" ||
         option == "--display" || option == "-geometry" || option == "--geometry";
}

HackOptions Error(std::string text) {
  HackOptions options;
  options.kind = HackOptions::Kind::kError;
  options.error = std::move(text);
  return options;
}

}  // namespace

std::optional<WindowHandle> ReadWindowId(const std::string& text) {
  std::string digits = text;
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits = digits.substr(2);
    base = 16;
  }
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // X resource ids are 32-bit values.
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return static_cast<WindowHandle>(value);
}

HackOptions ReadHackOptions(const std::vector<std::string>& arguments,
                            const std::optional<std::string>& xscreensaver_window) {
  if (WindowsSwitch(arguments)) return {};
  bool root = false;
  std::optional<std::string> window_id;
  HackOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option == "-root" || option == "--root") {
      root = true;
    } else if (option == "-window-id" || option == "--window-id") {
      if (i + 1 >= arguments.size()) return Error(option + " needs a window id");
      window_id = arguments[++i];
    } else if (option == "-music" || option == "--music") {
      options.play_music = true;
    } else if (option == "-no-music" || option == "--no-music") {
      options.play_music = false;
    } else if (option == "-music-file" || option == "--music-file") {
      if (i + 1 >= arguments.size()) return Error(option + " needs a file");
      options.music_file = arguments[++i];
    } else if (TakesValue(option)) {
      ++i;
    }
  }
  if (window_id) {
    const auto window = ReadWindowId(*window_id);
    if (!window) return Error("not a window id: \"" + *window_id + "\"");
    options.kind = HackOptions::Kind::kWindow;
    options.window = *window;
    options.preview = true;
  } else if (!root) {
    return {};
  } else if (xscreensaver_window && !xscreensaver_window->empty()) {
    const auto window = ReadWindowId(*xscreensaver_window);
    if (!window) {
      return Error("XSCREENSAVER_WINDOW is not a window id: \"" + *xscreensaver_window + "\"");
    }
    options.kind = HackOptions::Kind::kWindow;
    options.window = *window;
  } else {
    options.kind = HackOptions::Kind::kRoot;
  }
  return options;
}

}  // namespace vortamis
