#pragma once

#include <cstdint>

namespace vortamis::wayland_versions {

// The highest version of each global that this program speaks; a compositor that offers
// less is bound at what it offers.
constexpr std::uint32_t kCompositor = 4;  // 3: set_buffer_scale, 4: damage_buffer
constexpr std::uint32_t kShm = 1;
constexpr std::uint32_t kOutput = 3;      // 3: release
// 3: pointer and keyboard released, 4: repeat_info, 5: the seat released
constexpr std::uint32_t kSeat = 5;
constexpr std::uint32_t kXdgOutputManager = 2;
constexpr std::uint32_t kLayerShell = 4;
constexpr std::uint32_t kWmBase = 1;
constexpr std::uint32_t kSessionLockManager = 1;
constexpr std::uint32_t kInputInhibitManager = 1;

}  // namespace vortamis::wayland_versions
