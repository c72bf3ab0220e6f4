#include "backends/qt/lock/undo_log.h"

#include <algorithm>
#include <cstdio>

namespace vortamis {

UndoLog::UndoLog(Write write) : write_(std::move(write)) {
  if (!write_) {
    write_ = [](const std::string& line) {
      std::fputs((line + "\n").c_str(), stderr);
      std::fflush(stderr);
    };
  }
}

std::string UndoLog::Line(Undo undo, bool cover) {
  const std::string window = cover ? "a monitor's cover" : "the saver window";
  std::string what;
  switch (undo) {
    case Undo::kCovered:
      what = "put a window over " + window + ": raised again";
      break;
    case Undo::kUnmapped:
      what = "unmapped " + window + ": mapped again";
      break;
    case Undo::kDestroyed:
      what = "destroyed " + window + ": made anew";
      break;
    case Undo::kReparented:
      what = "moved " + window + " into another window: put back";
      break;
    case Undo::kRedirected:
      what = "redirected " + window + " off the screen: made anew";
      break;
    case Undo::kMoved:
      what = "moved or resized " + window + ": put back";
      break;
    case Undo::kOverlayUnmapped:
      what = "unmapped the overlay window that holds " + window + ": mapped again";
      break;
    case Undo::kGrabTaken:
      what = "ended the saver's hold of the keyboard and the pointer: taken back";
      break;
  }
  return "vortamis: another client " + what;
}

void UndoLog::Note(Undo undo, bool cover, std::int64_t now_ms) {
  Kind& kind = kinds_[static_cast<std::size_t>(undo)];
  const bool quiet = !kind.written || now_ms - kind.written_ms >= kQuiet_ms;
  if (!quiet || kind.repeats > 0) {
    // Counted; once the quiet time is over, the count says it with the others.
    ++kind.repeats;
    kind.cover = kind.cover || cover;
    if (quiet) Summarize(now_ms);
    return;
  }
  kind.written = true;
  kind.written_ms = now_ms;
  write_(Line(undo, cover));
}

bool UndoLog::Summarize(std::int64_t now_ms, bool all) {
  bool pending = false;
  for (std::size_t i = 0; i < kinds_.size(); ++i) {
    Kind& kind = kinds_[i];
    if (kind.repeats == 0) continue;
    if (!all && now_ms - kind.written_ms < kQuiet_ms) {
      pending = true;
      continue;
    }
    const std::int64_t seconds = std::max<std::int64_t>(1, (now_ms - kind.written_ms + 500) / 1000);
    write_(Line(static_cast<Undo>(i), kind.cover) + " (" + std::to_string(kind.repeats) +
           " more times in " + std::to_string(seconds) + " s)");
    kind.written_ms = now_ms;
    kind.repeats = 0;
    kind.cover = false;
  }
  return pending;
}

}  // namespace vortamis
