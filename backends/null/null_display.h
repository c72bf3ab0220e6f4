#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/directx/software/display.h"

namespace vortamis {

// A display in memory: keeps what was presented, for tests and tools to look at.
class NullDisplay : public SoftwareDisplay {
 public:
  struct TextCall {
    std::int32_t x, y;
    std::string text;
    std::int32_t color;
  };

  void SetExclusiveWindow(WindowHandle window) override;
  void SetMode(std::int32_t width, std::int32_t height, std::int32_t bpp) override;
  void RestoreMode() override;
  PixelFormat Format() const override { return format; }
  void Present(const PixelBuffer& frame, std::span<const RECT> changed) override;
  void WaitForRefresh() override;
  void SleepWhileStill(std::chrono::milliseconds still_for) override;
  RECT DrawText(const PixelBuffer& target, std::int32_t x, std::int32_t y,
                const std::string& text, std::int32_t color) override;

  // The picture as last presented, 16-bit pixels row by row.
  std::uint16_t ShownPixel(std::int32_t x, std::int32_t y) const;
  std::uint64_t ShownHash() const;

  // Set-up.
  PixelFormat format = kRgb565;
  bool refuse_mode = false;
  std::int32_t fail_at_refresh_wait = -1;  // the wait with this number raises a lost surface
  std::vector<WindowHandle> known_windows;  // what SetExclusiveWindow accepts; empty: any
  // A scripted clock: with a period, time moves only while the display waits, to the
  // refreshes at every multiple of the period, and the runtime's clocks follow it.
  std::int64_t refresh_period_us = 0;
  bool sleeps_while_still = true;  // false: wakes at every refresh, as a plain loop does
  // The time of the next input that is still to come, if any: it ends a sleep.
  std::function<std::optional<std::int64_t>()> next_input_us;

  // What was done.
  WindowHandle exclusive_window = 0;
  std::int32_t mode_width = 0;
  std::int32_t mode_height = 0;
  std::int32_t mode_changes = 0;
  std::int32_t mode_restores = 0;
  std::int32_t presents = 0;
  std::int32_t refresh_waits = 0;
  std::int32_t still_sleeps = 0;
  std::int64_t time_us = 0;
  // With the scripted clock: each present, when it happened and what the picture became.
  struct ShownPicture {
    std::int64_t time_us;
    std::uint64_t picture_hash;
  };
  std::vector<ShownPicture> history;
  std::vector<RECT> last_changed;
  std::vector<TextCall> texts;
  std::int32_t shown_width = 0;
  std::int32_t shown_height = 0;
  std::vector<std::uint16_t> shown;

  // The fake text engine's drawing alone, nothing recorded: every character is a 5 x 8
  // pattern of its code's bits, advancing 6 pixels, clipped to the target.
  static RECT DrawGlyphs(const PixelBuffer& target, std::int32_t x, std::int32_t y,
                         const std::string& text, std::int32_t color);
  // Its glyph cell.
  static constexpr std::int32_t kGlyphAdvance = 6;
  static constexpr std::int32_t kGlyphHeight = 8;
};

}  // namespace vortamis
