#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace vortamis {

// One line on standard error for each kind of harm another client did and the guard undid:
// "vortamis: another client lowered the saver window: raised again". A kind repeated within
// the quiet time is only counted, and the count is written once that time is over, so that
// a flood writes a line every few seconds rather than thousands.
class UndoLog {
 public:
  enum class Undo {
    kCovered,      // a window put over ours
    kUnmapped,
    kDestroyed,
    kReparented,
    kRedirected,
    kMoved,
    kOverlayUnmapped,
    kGrabTaken,
  };
  static constexpr int kKinds = 8;
  static constexpr std::int64_t kQuiet_ms = 5000;

  using Write = std::function<void(const std::string& line)>;
  // Writes to standard error unless told otherwise.
  explicit UndoLog(Write write = {});

  // One undo, at `now_ms` of a monotonic clock; `cover` for a monitor's cover rather than
  // the saver window.
  void Note(Undo undo, bool cover, std::int64_t now_ms);
  // Writes the counts whose quiet time is over, or every count (`all`, at the end); true
  // while some remain to be written.
  bool Summarize(std::int64_t now_ms, bool all = false);

  static std::string Line(Undo undo, bool cover);

 private:
  struct Kind {
    bool written = false;
    std::int64_t written_ms = 0;
    long repeats = 0;
    bool cover = false;
  };
  Write write_;
  std::array<Kind, kKinds> kinds_{};
};

}  // namespace vortamis
