/*
 * Simulates a screen in memory with an optional scripted clock. Present copies the changed
 * rectangles into a kept picture, and with a refresh period set it also logs the time and hash of
 * the result. Time advances only in WaitForRefresh and SleepWhileStill, so a run with the same
 * script gives the same history.
 */
#include "backends/null/null_display.h"

#include <algorithm>

#include "platform/directx/types.h"
#include "platform/error.h"

namespace vortamis {

void NullDisplay::SetExclusiveWindow(WindowHandle window) {
  // Zero, which releases the window, passes even when a list of known windows is set.
  if (window != 0 && !known_windows.empty() &&
      std::find(known_windows.begin(), known_windows.end(), window) == known_windows.end()) {
    throw PlatformError(dderr::kInvalidParams, "Unknown window");
  }
  exclusive_window = window;
}

void NullDisplay::SetMode(std::int32_t width, std::int32_t height, std::int32_t) {
  if (refuse_mode) throw PlatformError(dderr::kUnsupportedMode, "Mode refused");
  mode_width = width;
  mode_height = height;
  ++mode_changes;
}

void NullDisplay::RestoreMode() {
  mode_width = 0;
  mode_height = 0;
  ++mode_restores;
}

void NullDisplay::Present(const PixelBuffer& frame, std::span<const RECT> changed) {
  ++presents;
  last_changed.assign(changed.begin(), changed.end());
  // A new frame size discards the old picture; pixels outside `changed` then stay 0 until a later
  // present covers them.
  if (frame.width != shown_width || frame.height != shown_height) {
    shown_width = frame.width;
    shown_height = frame.height;
    shown.assign(static_cast<std::size_t>(frame.width) * frame.height, 0);
  }
  // Right and Bottom are exclusive. Nothing is clipped here, so the caller's rectangles must lie
  // within the frame.
  for (const RECT& rect : changed) {
    for (std::int32_t y = rect.Top; y < rect.Bottom; ++y) {
      std::copy(frame.Row(y) + rect.Left, frame.Row(y) + rect.Right,
                shown.begin() + static_cast<std::ptrdiff_t>(y) * shown_width + rect.Left);
    }
  }
  if (refresh_period_us > 0) history.push_back({time_us, ShownHash()});
}

std::uint64_t NullDisplay::ShownHash() const {
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
  for (const std::uint16_t pixel : shown) {
    // Low byte first by arithmetic, so the hash does not depend on the host's byte order.
    hash = (hash ^ (pixel & 0xFF)) * 0x100000001b3u;
    hash = (hash ^ (pixel >> 8)) * 0x100000001b3u;
  }
  return hash;
}

void NullDisplay::WaitForRefresh() {
  // The count is compared before it is raised: 0 fails the first wait, and the default -1 fails
  // none.
  if (refresh_waits++ == fail_at_refresh_wait) {
    throw PlatformError(dderr::kSurfaceLost, "Surface lost");
  }
  // Moves to the next multiple strictly after now: with a period of 10, both 10 and 19 lead to 20.
  if (refresh_period_us > 0) time_us = (time_us / refresh_period_us + 1) * refresh_period_us;
}

void NullDisplay::SleepWhileStill(std::chrono::milliseconds still_for) {
  ++still_sleeps;
  if (refresh_period_us <= 0 || !sleeps_while_still) return;
  const std::int64_t until_us =
      time_us + std::chrono::duration_cast<std::chrono::microseconds>(still_for).count();
  // Rounds up to a refresh: with a period of 10, a sleep until 25 wakes at 30, one until 30 at 30.
  std::int64_t wake_us = (until_us + refresh_period_us - 1) / refresh_period_us * refresh_period_us;
  if (next_input_us) {
    const std::optional<std::int64_t> input_us = next_input_us();
    // Input that came during the refresh wait is there already: no sleep at all.
    if (input_us && *input_us < wake_us) wake_us = *input_us;
  }
  // Input older than the present time must not turn the clock back.
  time_us = std::max(time_us, wake_us);
}

std::uint16_t NullDisplay::ShownPixel(std::int32_t x, std::int32_t y) const {
  return shown[static_cast<std::size_t>(y) * shown_width + x];
}

RECT NullDisplay::DrawText(const PixelBuffer& target, std::int32_t x, std::int32_t y,
                           const std::string& text, std::int32_t color) {
  texts.push_back({x, y, text, color});
  return DrawGlyphs(target, x, y, text, color);
}

RECT NullDisplay::DrawGlyphs(const PixelBuffer& target, std::int32_t x, std::int32_t y,
                             const std::string& text, std::int32_t color) {
  const std::uint16_t pixel = ColorToPixel(color, target.format);
  RECT changed{};
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<unsigned char>(text[i]);
    const std::int32_t left = x + static_cast<std::int32_t>(i) * kGlyphAdvance;
    for (std::int32_t row = 0; row < kGlyphHeight; ++row) {
      for (std::int32_t column = 0; column < 5; ++column) {
        // The eight bits of the code repeat over the cell: column 4 of row 1 is index 9 and so
        // tests bit 1.
        if (((code >> ((column + row * 5) % 8)) & 1) == 0) continue;
        const std::int32_t px = left + column;
        const std::int32_t py = y + row;
        if (px < 0 || py < 0 || px >= target.width || py >= target.height) continue;
        target.Row(py)[px] = pixel;
        changed = Union(changed, RECT{px, py, px + 1, py + 1});
      }
    }
  }
  return changed;
}

}  // namespace vortamis
