#pragma once

// Where the configuration dialog's controls sit, in pixels of its client area at 15 twips
// per pixel. Both backends' layout tests hold their windows to this one table, so the same
// twips land on the same pixels everywhere. Text1's top, 2350 twips, is off the pixel grid.
namespace vortamis::testing {

struct ControlPixels {
  const char* name;
  int left_px;
  int top_px;
  int width_px;
  int height_px;
};

inline constexpr int kConfigClientWidthPx = 172;
inline constexpr int kConfigClientHeightPx = 252;

inline constexpr ControlPixels kConfigControlPixels[] = {
    {"Image1", 8, 8, 157, 114},   {"Check1", 8, 128, 129, 17},
    {"Command2", 8, 152, 25, 25}, {"Text1", 40, 157, 121, 19},
    {"Label2", 8, 184, 41, 17},   {"Label3", 56, 184, 97, 17},
    {"Label1", 56, 200, 81, 17},  {"Command1", 24, 224, 121, 25},
};

}  // namespace vortamis::testing
