#include "backends/qt/picture/picture_fit.h"

#include <gtest/gtest.h>

#include <QImage>

#include "backends/qt/picture/picture_scaler.h"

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

// The window pixels that show a rectangle, found from what the scaler really draws: each
// picture pixel has a colour of its own.
TEST(PictureFit, ExactAreaIsWhatTheScalerDrawsFromTheRectangle) {
  QImage picture(kPicture, QImage::Format_RGB32);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) picture.setPixel(x, y, static_cast<QRgb>(y * 640 + x));
  }
  const QSize windows[] = {{1920, 1080}, {1366, 768}, {800, 600}, {640, 480}, {1280, 1024}};
  const QRect rects[] = {{0, 0, 640, 480}, {0, 0, 1, 1}, {639, 479, 1, 1}, {230, 350, 141, 101},
                         {55, 450, 585, 30}, {3, 7, 5, 2}, {317, 0, 1, 480}};
  for (const QSize& window : windows) {
    const PictureFit fit(kPicture, window);
    const QRect target = fit.Target();
    QImage scaled(target.size(), QImage::Format_RGB32);
    PictureScaler().ScaleInto(picture, target.size(), QRect(QPoint(0, 0), target.size()), scaled,
                              QPoint(0, 0));
    for (const QRect& rect : rects) {
      const QRect exact = fit.PictureToWindowExactly(rect);
      int wrong = 0;
      for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
          const auto index = static_cast<int>(scaled.pixel(x, y) & 0xFFFFFF);
          const bool from_rect = rect.contains(index % 640, index / 640);
          if (from_rect != exact.contains(target.x() + x, target.y() + y)) ++wrong;
        }
      }
      EXPECT_EQ(wrong, 0) << window.width() << "x" << window.height() << ": " << rect.x() << ","
                          << rect.y() << " " << rect.width() << "x" << rect.height();
    }
  }
}

// A 16-bit picture scaled gives the pixels of the same picture turned into 32 bits first:
// the X and the Wayland display keep the picture in 16 bits, and show what the frame's own
// conversion gives. Every 565 value appears, at odd sizes and in parts as well as whole.
TEST(PictureScaler, SixteenBitPictureScalesAsItsThirtyTwoBitCopy) {
  const QSize picture_size(256, 256);
  QImage picture16(picture_size, QImage::Format_RGB16);
  QImage picture32(picture_size, QImage::Format_RGB32);
  const Rgb32Converter to_rgb32(kRgb565);
  for (int y = 0; y < 256; ++y) {
    auto* row = reinterpret_cast<std::uint16_t*>(picture16.scanLine(y));
    for (int x = 0; x < 256; ++x) {
      row[x] = static_cast<std::uint16_t>(y * 256 + x);
      picture32.setPixel(x, y, to_rgb32(row[x]));
    }
  }
  const QSize sizes[] = {{256, 256}, {700, 333}, {97, 411}, {1280, 720}};
  for (const QSize& size : sizes) {
    const QRect areas[] = {QRect(QPoint(0, 0), size), QRect(3, 5, size.width() / 3, 7)};
    for (const QRect& area : areas) {
      QImage from16(area.size(), QImage::Format_RGB32);
      QImage from32(area.size(), QImage::Format_RGB32);
      PictureScaler().ScaleInto(picture16, size, area, from16, QPoint(0, 0));
      PictureScaler().ScaleInto(picture32, size, area, from32, QPoint(0, 0));
      EXPECT_EQ(from16, from32) << size.width() << "x" << size.height() << " at " << area.x();
    }
  }
}

}  // namespace
}  // namespace vortamis
