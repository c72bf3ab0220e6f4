#include "backends/qt/lock/undo_log.h"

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
  if (kind.written && now_ms - kind.written_ms < kQuiet_ms) {
    ++kind.repeats;
    kind.cover = kind.cover || cover;
    return;
  }
  Summarize(now_ms);
  kind.written = true;
  kind.written_ms = now_ms;
  kind.repeats = 0;
  kind.cover = false;
  write_(Line(undo, cover));
}

bool UndoLog::Summarize(std::int64_t now_ms) {
  bool pending = false;
  for (std::size_t i = 0; i < kinds_.size(); ++i) {
    Kind& kind = kinds_[i];
    if (kind.repeats == 0) continue;
    if (now_ms - kind.written_ms < kQuiet_ms) {
      pending = true;
      continue;
    }
    write_(Line(static_cast<Undo>(i), kind.cover) + " (" + std::to_string(kind.repeats) +
           " more times in " + std::to_string((now_ms - kind.written_ms + 500) / 1000) +
           " s)");
    kind.written_ms = now_ms;
    kind.repeats = 0;
    kind.cover = false;
  }
  return pending;
}

}  // namespace vortamis
