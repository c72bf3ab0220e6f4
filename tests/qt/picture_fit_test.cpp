#include "display/picture_fit.h"

#include <gtest/gtest.h>

namespace vortamis {
namespace {

const QSize kPicture(640, 480);

TEST(PictureFit, KeepsTheAspectBetweenBars) {
  struct Case {
    QSize window;
    QRect target;
  };
  const Case cases[] = {
      {{1920, 1080}, {240, 0, 1440, 1080}},  // bars left and right
      {{1080, 1920}, {0, 555, 1080, 810}},   // bars above and below
      {{1280, 960}, {0, 0, 1280, 960}},      // no bars
      {{640, 480}, {0, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureFit(kPicture, c.window).Target(), c.target) << c.window.width();
  }
}

TEST(PictureFit, WindowPixelsBecomePicturePixels) {
  struct Case {
    QPointF window;
    QPointF picture;
  };
  const Case cases[] = {
      {{240, 0}, {0, 0}},          // first pixel of the picture
      {{1679, 1079}, {639, 479}},  // last pixel
      {{960, 540}, {320, 240}},    // centre
      {{242.9, 1.2}, {1, 0}},      // 2.25 window pixels per picture pixel
      {{1140.7, 700}, {400, 311}},
      {{0, 500}, {0, 222}},        // left bar: the nearest edge
      {{1919, 10}, {639, 4}},      // right bar
  };
  const PictureFit fit(kPicture, {1920, 1080});
  for (const Case& c : cases) {
    EXPECT_EQ(fit.WindowToPicture(c.window), c.picture) << c.window.x() << "," << c.window.y();
  }
}

// Every window pixel that shows a pixel of the rectangle must be repainted with it.
TEST(PictureFit, RepaintedAreaCoversEveryScaledPixel) {
  const QRect rects[] = {{0, 0, 640, 480}, {0, 0, 1, 1}, {639, 479, 1, 1},
                         {230, 350, 141, 101}, {55, 450, 585, 30}, {3, 7, 5, 2}};
  const PictureFit fit(kPicture, {1920, 1080});
  for (const QRect& rect : rects) {
    const QRect repainted = fit.PictureToWindow(rect);
    int missed = 0;
    for (int y = 0; y < 1080; ++y) {
      for (int x = 240; x < 1680; ++x) {
        const QPoint shown = fit.WindowToPicture(QPointF(x, y)).toPoint();
        if (rect.contains(shown) && !repainted.contains(x, y)) ++missed;
      }
    }
    EXPECT_EQ(missed, 0) << rect.x() << "," << rect.y() << " " << rect.width() << "x"
                         << rect.height();
    EXPECT_TRUE(fit.Target().contains(repainted));
  }
}

}  // namespace
}  // namespace vortamis
