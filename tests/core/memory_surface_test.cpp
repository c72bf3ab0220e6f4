#include "platform/directx/software/memory_surface.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "backends/null/null_display.h"
#include "platform/directx/directx7.h"

namespace vortamis {
namespace {

constexpr RECT kWhole{0, 0, 64, 48};

bool SamePixels(SurfaceBackend& a, SurfaceBackend& b) {
  const PixelBuffer pa = a.Lock();
  const PixelBuffer pb = b.Lock();
  bool same = true;
  for (int y = 0; y < pa.height && same; ++y) {
    same = std::equal(pa.Row(y), pa.Row(y) + pa.width, pb.Row(y));
  }
  a.Unlock(RECT{});
  b.Unlock(RECT{});
  return same;
}

// Whole copies from the same source move only what changed, and stay exact however the
// source or the copy were drawn on in between.
TEST(MemorySurface, RepeatedWholeCopiesStayExact) {
  NullDisplay display;
  auto source_backend = std::make_shared<MemorySurface>(&display, 64, 48, kRgb565);
  auto copy_backend = std::make_shared<MemorySurface>(&display, 64, 48, kRgb565);
  DirectDrawSurface7 source(source_backend);
  DirectDrawSurface7 copy(copy_backend);
  std::mt19937 random(3);
  auto draw_something = [&](DirectDrawSurface7& surface) {
    surface.SetForeColor(static_cast<std::int32_t>(random() & 0xFFFFFF));
    surface.SetFillColor(static_cast<std::int32_t>(random() & 0xFFFFFF));
    const auto x = static_cast<std::int32_t>(random() % 80) - 8;
    const auto y = static_cast<std::int32_t>(random() % 60) - 6;
    switch (random() % 3) {
      case 0: surface.DrawBox(x, y, x + 9, y + 5); break;
      case 1: surface.DrawEllipse(x, y, x + 7, y + 11); break;
      default: surface.DrawLine(x, y, x + 20, y - 3); break;
    }
  };
  for (int round = 0; round < 200; ++round) {
    for (int i = 0; i < static_cast<int>(random() % 6); ++i) draw_something(source);
    if (round % 17 == 0) draw_something(copy);  // the copy drawn on itself
    if (round % 53 == 0) {
      for (int i = 0; i < 300; ++i) draw_something(source);  // more than the log holds
    }
    if (round % 71 == 0) {
      for (int i = 0; i < 300; ++i) draw_something(copy);  // more than the copy's log holds
    }
    copy.BltFast(0, 0, source, kWhole, DDBLTFAST_WAIT);
    ASSERT_TRUE(SamePixels(*source_backend, *copy_backend)) << "round " << round;
  }
}

// A flip leaves the visible surface equal to the back buffer and shows all of it, whether
// the back buffer got whole copies, other copies or drawings, and the visible surface
// drawings of its own in between.
TEST(PrimarySurface, AFlipShowsTheBackBufferHoweverEitherWasDrawnOn) {
  NullDisplay display;
  auto primary_backend = std::make_shared<PrimarySurface>(
      display, std::make_shared<FramePacing>([] { return 0u; }), 64, 48, kRgb565);
  DDSCAPS2 back_caps;
  back_caps.lCaps = DDSCAPS_BACKBUFFER;
  auto back_backend = primary_backend->GetAttachedSurface(back_caps);
  auto canvas_backend = std::make_shared<MemorySurface>(&display, 64, 48, kRgb565);
  DirectDrawSurface7 primary(primary_backend);
  DirectDrawSurface7 back(back_backend);
  DirectDrawSurface7 canvas(canvas_backend);
  std::mt19937 random(5);
  auto draw_something = [&](DirectDrawSurface7& surface) {
    surface.SetForeColor(static_cast<std::int32_t>(random() & 0xFFFFFF));
    surface.SetFillColor(static_cast<std::int32_t>(random() & 0xFFFFFF));
    const auto x = static_cast<std::int32_t>(random() % 80) - 8;
    const auto y = static_cast<std::int32_t>(random() % 60) - 6;
    surface.DrawBox(x, y, x + 1 + static_cast<std::int32_t>(random() % 30), y + 7);
  };
  for (int round = 0; round < 300; ++round) {
    for (int i = 0; i < static_cast<int>(random() % 4); ++i) draw_something(canvas);
    const auto what = random() % 8;
    if (what == 0 || what == 3) draw_something(back);  // 3: and no whole copy after it
    if (what == 1) draw_something(primary);
    if (what == 2) back.BltFast(8, 4, canvas, RECT{0, 0, 20, 20}, DDBLTFAST_WAIT);
    if (what != 3) back.BltFast(0, 0, canvas, kWhole, DDBLTFAST_WAIT);
    if (what == 4) {  // more whole copies than one flip keeps places for
      for (int i = 0; i < 300; ++i) {
        draw_something(canvas);
        back.BltFast(0, 0, canvas, kWhole, DDBLTFAST_WAIT);
      }
    }
    primary.Flip(nullptr, DDFLIP_WAIT);
    ASSERT_TRUE(SamePixels(*primary_backend, *back_backend)) << "round " << round;
    const PixelBuffer shown = primary_backend->Lock();
    int wrong = 0;
    for (std::int32_t y = 0; y < 48; ++y) {
      for (std::int32_t x = 0; x < 64; ++x) wrong += display.ShownPixel(x, y) != shown.Row(y)[x];
    }
    primary_backend->Unlock(RECT{});
    ASSERT_EQ(wrong, 0) << "pixels not shown after round " << round;
  }
}

}  // namespace
}  // namespace vortamis
