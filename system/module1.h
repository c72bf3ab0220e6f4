#pragma once

#include <cstdint>
#include <string>

#include "platform/handles.h"
#include "platform/os.h"

namespace vortamis {

// The module: platform helpers and the values that live as long as the process.
class Module1 {
 public:
  explicit Module1(OsFunctions& os) : os_(os) {}

  // Sets PlatformId from the platform's version record.
  void ReadPlatformId();
  // One registry value as text, or empty text when it cannot be read.
  std::string GetRegValue(RegKeyHandle root, const std::string& sub_key,
                          const std::string& value_name);
  // True (-1) when no top-level window bears the caption.
  std::int16_t CaptionIsFree(const std::string& caption);

  OsFunctions& Os() { return os_; }

  std::int32_t PlatformId = 0;
  std::int16_t UsePassword = 0;
  double ArgHwnd = 0;
  std::int32_t OldWndProc = 0;
  // The reference position of the mouse-movement test; 0, 0 means none taken.
  std::int32_t LastMouseX = 0;
  std::int32_t LastMouseY = 0;
  // The file chooser's record, kept from one opening to the next.
  OPENFILENAMEA Ofn;

 private:
  OsFunctions& os_;
  OSVERSIONINFOA version_info_;
};

inline constexpr std::int16_t kTrue = -1;
inline constexpr std::int16_t kFalse = 0;

}  // namespace vortamis
