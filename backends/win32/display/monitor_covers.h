#pragma once

#include <vector>

#include "backends/win32/win32_api.h"

namespace vortamis {

// One monitor of the desktop as the platform lists it.
struct MonitorArea {
  HMONITOR monitor;
  ::RECT area;
};

// The areas that get a cover: every monitor's but the picture's. Empty areas, areas already
// taken and areas that overlap the picture's monitor (mirrored outputs) are left out.
std::vector<::RECT> AreasToCover(const std::vector<MonitorArea>& monitors,
                                 HMONITOR picture_monitor);

// While the display mode is ours, every other monitor is covered by a black, topmost,
// borderless window without a cursor. Input on a cover is sent on to the form's window as
// that window's own, mouse positions in its client coordinates. When the monitors change,
// the covers are made anew.
class MonitorCovers {
 public:
  MonitorCovers() = default;
  ~MonitorCovers();
  MonitorCovers(const MonitorCovers&) = delete;
  MonitorCovers& operator=(const MonitorCovers&) = delete;

  void Cover(HWND form);
  void Uncover();

 private:
  std::vector<HWND> covers_;
  ATOM cover_class_ = 0;
};

}  // namespace vortamis
