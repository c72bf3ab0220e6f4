/*
 * Declares the DirectDraw records, flag bits and error numbers under their platform names, so that
 * code built on them needs no Windows headers. Callers fill a DDSURFACEDESC2 and mark the filled
 * fields in lFlags; failures travel as the dderr and dserr numbers.
 */
#pragma once

#include <cstdint>

namespace vortamis {

struct RECT {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  // Right and Bottom lie just past the area: Left 3, Right 4 is one pixel wide, while Left 3,
  // Right 3 is empty, as are reversed edges.
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  // Compares the edges, not the area covered: two empty rectangles at different places are
  // unequal.
  friend bool operator==(const RECT&, const RECT&) = default;
};

struct DDSCAPS2 {
  std::int32_t lCaps = 0;
  std::int32_t lCaps2 = 0;
  std::int32_t lCaps3 = 0;
  std::int32_t lCaps4 = 0;
};

struct DDPIXELFORMAT {
  std::int32_t lFlags = 0;
  std::int32_t lRGBBitCount = 0;
  std::int32_t lRBitMask = 0;
  std::int32_t lGBitMask = 0;
  std::int32_t lBBitMask = 0;
};

// The height comes before the width, which matters when the record is initialised by position. A
// sized surface with caps has lFlags 1 | 2 | 4 = 7.
struct DDSURFACEDESC2 {
  std::int32_t lFlags = 0;
  std::int32_t lHeight = 0;
  std::int32_t lWidth = 0;
  std::int32_t lPitch = 0;
  std::int32_t lBackBufferCount = 0;
  std::int32_t lRefreshRate = 0;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS2 ddsCaps;
};

// DDSD bits go in DDSURFACEDESC2::lFlags, the DDSCAPS bits below in DDSCAPS2::lCaps; the same
// number means different things in each.
inline constexpr std::int32_t DDSD_CAPS = 1;
inline constexpr std::int32_t DDSD_HEIGHT = 2;
inline constexpr std::int32_t DDSD_WIDTH = 4;
inline constexpr std::int32_t DDSD_BACKBUFFERCOUNT = 32;
inline constexpr std::int32_t DDSD_PIXELFORMAT = 0x1000;

inline constexpr std::int32_t DDSCAPS_BACKBUFFER = 4;
inline constexpr std::int32_t DDSCAPS_COMPLEX = 8;
inline constexpr std::int32_t DDSCAPS_FLIP = 16;
inline constexpr std::int32_t DDSCAPS_OFFSCREENPLAIN = 64;
inline constexpr std::int32_t DDSCAPS_PRIMARYSURFACE = 512;

inline constexpr std::int32_t DDSCL_FULLSCREEN = 1;
inline constexpr std::int32_t DDSCL_NORMAL = 8;
inline constexpr std::int32_t DDSCL_EXCLUSIVE = 16;
inline constexpr std::int32_t DDSCL_ALLOWMODEX = 64;
inline constexpr std::int32_t DSSCL_PRIORITY = 2;

inline constexpr std::int32_t DDBLTFAST_WAIT = 16;
inline constexpr std::int32_t DDFLIP_WAIT = 1;

inline constexpr std::int32_t DDPF_RGB = 0x40;

// Error numbers as the platform reports them (HRESULTs, taken as signed 32-bit).
namespace dderr {
// The top bit marks a failure, so as signed numbers these are negative: 0x80004005 becomes
// -2147467259.
inline constexpr std::int32_t kGeneric = static_cast<std::int32_t>(0x80004005u);
inline constexpr std::int32_t kInvalidParams = static_cast<std::int32_t>(0x80070057u);
inline constexpr std::int32_t kNoDirectDrawSupport = static_cast<std::int32_t>(0x887600FFu);
inline constexpr std::int32_t kUnsupportedMode = static_cast<std::int32_t>(0x8876024Eu);
inline constexpr std::int32_t kNoExclusiveMode = static_cast<std::int32_t>(0x887600E1u);
inline constexpr std::int32_t kSurfaceLost = static_cast<std::int32_t>(0x887601C2u);
inline constexpr std::int32_t kNotFlippable = static_cast<std::int32_t>(0x887600F0u);
inline constexpr std::int32_t kNoCooperativeLevelSet = static_cast<std::int32_t>(0x887600D4u);
}  // namespace dderr

// DirectSound's: no sound device or output, the number every music backend raises for it.
namespace dserr {
inline constexpr std::int32_t kNoDriver = static_cast<std::int32_t>(0x88780078u);
}  // namespace dserr

}  // namespace vortamis
