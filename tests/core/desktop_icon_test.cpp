#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/directx/pixels.h"
#include "platform/directx/software/memory_surface.h"
#include "resources/desktop_icon.h"
#include "resources/icons.h"
#include "resources/spider_figure.h"

namespace vortamis {
namespace {

constexpr std::int32_t kTransparent = -1;

// A picture as colours, transparent pixels as kTransparent.
struct Colours {
  std::int32_t width = 0, height = 0;
  std::vector<std::int32_t> at;
  std::int32_t operator()(std::int32_t x, std::int32_t y) const { return at[y * width + x]; }
};

Colours ColoursOf(const RgbPicture& picture) {
  Colours colours{picture.width, picture.height, {}};
  for (std::size_t i = 0; i < picture.alpha.size(); ++i) {
    colours.at.push_back(picture.alpha[i] == 0 ? kTransparent
                                               : Rgb(picture.rgb[3 * i], picture.rgb[3 * i + 1],
                                                     picture.rgb[3 * i + 2]));
  }
  return colours;
}

// The scene's spider as the saver draws it, without its thread, on a transparent ground.
Colours SceneSpider(std::int16_t frame_no) {
  DirectDrawSurface7 scene(std::make_shared<MemorySurface>(nullptr, 640, 480, kRgb565));
  scene.SetForeColor(Rgb(0, 255, 255));
  scene.SetFillColor(Rgb(0, 255, 255));
  scene.DrawBox(0, 0, 640, 480);
  DrawSpider(scene, 0, 0, frame_no, kSceneColours);
  const PixelBuffer pixels = scene.Backend().Lock();
  Colours colours{640, 480, {}};
  for (std::int32_t y = 0; y < 480; ++y) {
    for (std::int32_t x = 0; x < 640; ++x) {
      std::int32_t colour = kTransparent;
      for (const std::int32_t candidate :
           {kSceneColours.body, kSceneColours.cross, kSceneColours.light, kSceneColours.dark}) {
        if (ColorToPixel(candidate, kRgb565) == pixels.Row(y)[x]) colour = candidate;
      }
      // The thread runs from the body up out of the figure: it is not compared.
      colours.at.push_back(y < 400 && x == 300 && colour == kSceneColours.light ? kTransparent
                                                                                 : colour);
    }
  }
  scene.Backend().Unlock(RECT{});
  return colours;
}

struct Box {
  std::int32_t left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // edges included
  std::int32_t Width() const { return right - left + 1; }
  std::int32_t Height() const { return bottom - top + 1; }
};

Box BoxOf(const Colours& colours, std::int32_t colour) {
  Box box;
  for (std::int32_t y = 0; y < colours.height; ++y) {
    for (std::int32_t x = 0; x < colours.width; ++x) {
      if (colours(x, y) != colour) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// How much of the figure in the icon shows what the scene shows at the same place of the
// figure: the share of the pixels inside either figure's body-coloured extent (legs
// included) that agree, the scene's sampled where the icon's pixel centre falls.
double Agreement(const Colours& icon, const Colours& scene) {
  const Box in_icon = BoxOf(icon, kSceneColours.body);
  const Box in_scene = BoxOf(scene, kSceneColours.body);
  int agreeing = 0, compared = 0;
  for (std::int32_t y = in_icon.top; y <= in_icon.bottom; ++y) {
    for (std::int32_t x = in_icon.left; x <= in_icon.right; ++x) {
      const double u = (x - in_icon.left + 0.5) / in_icon.Width();
      const double v = (y - in_icon.top + 0.5) / in_icon.Height();
      const auto sx = in_scene.left + static_cast<std::int32_t>(u * in_scene.Width());
      const auto sy = in_scene.top + static_cast<std::int32_t>(v * in_scene.Height());
      if (icon(x, y) == kTransparent && scene(sx, sy) == kTransparent) continue;
      ++compared;
      if (icon(x, y) == scene(sx, sy)) ++agreeing;
    }
  }
  return static_cast<double>(agreeing) / compared;
}

RgbPicture NearestUp(const RgbPicture& picture, std::int32_t size) {
  RgbPicture scaled{size, size, {}, {}};
  for (std::int32_t y = 0; y < size; ++y) {
    for (std::int32_t x = 0; x < size; ++x) {
      const std::int32_t from_y = y * picture.height / size, from_x = x * picture.width / size;
      const auto from = static_cast<std::size_t>(from_y * picture.width + from_x);
      for (int c = 0; c < 3; ++c) scaled.rgb.push_back(picture.rgb[3 * from + c]);
      scaled.alpha.push_back(picture.alpha[from]);
    }
  }
  return scaled;
}

TEST(DesktopIcon, IsTheScenesSpiderDrawnAtEachSize) {
  const Colours scene = SceneSpider(4);
  const Box scene_figure = BoxOf(scene, kSceneColours.body);
  const Box scene_marks = BoxOf(scene, kSceneColours.cross);  // the cross and the eyes
  for (const std::int32_t size : kDesktopIconSizesPx) {
    SCOPED_TRACE(size);
    const RgbPicture picture = RenderDesktopIcon(size);
    ASSERT_EQ(picture.width, size);
    ASSERT_EQ(picture.height, size);
    const Colours icon = ColoursOf(picture);
    std::set<std::int32_t> used(icon.at.begin(), icon.at.end());
    used.erase(kTransparent);
    const std::set<std::int32_t> scene_colours{kSceneColours.body, kSceneColours.cross,
                                               kSceneColours.light, kSceneColours.dark};
    EXPECT_TRUE(std::includes(scene_colours.begin(), scene_colours.end(), used.begin(),
                              used.end()))
        << "only the scene's colours";
    EXPECT_GE(used.size(), size >= 128 ? 4u : 3u) << "the pupils show once they can";
    EXPECT_EQ(icon(0, 0), kTransparent);
    EXPECT_EQ(icon(size - 1, size - 1), kTransparent);

    // The figure fills the width but for a margin, in the scene's proportions.
    const Box figure = BoxOf(icon, kSceneColours.body);
    EXPECT_GE(figure.Width(), size * 3 / 4);
    EXPECT_LE(figure.Width(), size);
    const double scale = static_cast<double>(figure.Width()) / scene_figure.Width();
    EXPECT_NEAR(figure.Height(), scene_figure.Height() * scale, 2.0);
    EXPECT_NEAR((figure.left + figure.right) / 2.0, size / 2.0, 1.0) << "centred";
    const Box marks = BoxOf(icon, kSceneColours.cross);
    if (size >= 128) {
      // Large enough for the scene's small parts to keep their own proportions too.
      EXPECT_NEAR(marks.Width(), scene_marks.Width() * scale, 4.0) << "the cross and the eyes";
      EXPECT_NEAR(marks.top - figure.top, (scene_marks.top - scene_figure.top) * scale, 4.0);
      EXPECT_GT(Agreement(icon, scene), 0.75) << "the same figure";
    }

    // It hangs on its thread, which runs up to the top edge.
    const std::int32_t thread_x = (figure.left + figure.right + 1) / 2;
    bool thread_at_top = false;
    for (std::int32_t x = thread_x - 2; x <= thread_x + 2; ++x) {
      thread_at_top = thread_at_top || icon(x, 0) == kSceneColours.light;
    }
    EXPECT_TRUE(thread_at_top);
  }
}

// Enlarging a smaller picture keeps its shapes but not the figure's: the measure above
// tells a drawn icon from a scaled one, and from the 32-pixel application icon.
TEST(DesktopIcon, TheAgreementMeasureTellsAScaledPictureFromADrawnOne) {
  const Colours scene = SceneSpider(4);
  EXPECT_LT(Agreement(ColoursOf(NearestUp(RenderDesktopIcon(48), 256)), scene), 0.75);
  const Colours application_icon = ColoursOf(NearestUp(RenderApplicationIcon(32), 256));
  EXPECT_EQ(BoxOf(application_icon, kSceneColours.body).right, -1)
      << "the application icon has none of the scene's colours";
}

}  // namespace
}  // namespace vortamis
