#include "backends/qt/display/qt_text.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>


namespace vortamis {
namespace {

constexpr int kPreferredPixelSize = 14;

}  // namespace

QtTextEngine::QtTextEngine() : font_(QFontDatabase::systemFont(QFontDatabase::GeneralFont)) {
  // Plain pixels in the fore colour only, as a 16-bit display draws text.
  font_.setStyleStrategy(QFont::NoAntialias);
  font_.setPixelSize(kPreferredPixelSize);
  while (font_.pixelSize() > 6 && QFontMetrics(font_).height() > kRowHeightPx) {
    font_.setPixelSize(font_.pixelSize() - 1);
  }
}

const QtTextEngine::Mask& QtTextEngine::MaskOf(const std::string& utf8) const {
  // Compared before any conversion: the toolkit's strings are made only for a new text.
  if (!last_mask_.coverage.isNull() && last_mask_.text == utf8) return last_mask_;
  const QString text = QString::fromStdString(utf8);
  const QFontMetrics metrics(font_);
  // Glyphs may reach past their advance (italics, overhangs): one pixel to spare.
  const QRect ink = (metrics.boundingRect(text).translated(0, metrics.ascent()) |
                     QRect(0, 0, metrics.horizontalAdvance(text), metrics.height()))
                        .adjusted(-1, -1, 1, 1);
  // The glyphs go through a mask of their own: Qt's one-bit glyph blit on 16-bit images
  // misplaces pixels, and the mask gives exactly the fore colour, converted with the
  // surface's own masks, and leaves every other pixel as it was.
  QImage picture(ink.size(), QImage::Format_RGB32);
  picture.fill(Qt::black);
  {
    QPainter painter(&picture);
    painter.setFont(font_);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(-ink.left(), metrics.ascent() - ink.top()), text);
  }
  QImage coverage(ink.size(), QImage::Format_Grayscale8);
  for (int row = 0; row < picture.height(); ++row) {
    const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
    uchar* out = coverage.scanLine(row);
    for (int column = 0; column < picture.width(); ++column) {
      out[column] = qGreen(in[column]) >= 128 ? 1 : 0;
    }
  }
  last_mask_ = Mask{utf8, ink, coverage};
  return last_mask_;
}

RECT QtTextEngine::DrawText(const PixelBuffer& target, std::int32_t x, std::int32_t y,
                            const std::string& text, std::int32_t color) const {
  if (text.empty()) return RECT{};
  const Mask& mask = MaskOf(text);
  const QRect placed = mask.ink.translated(x, y);
  const QRect changed = placed.intersected(QRect(0, 0, target.width, target.height));
  if (changed.isEmpty()) return RECT{};
  const std::uint16_t pixel = ColorToPixel(color, target.format);
  for (int row = changed.top(); row <= changed.bottom(); ++row) {
    const uchar* covered = mask.coverage.constScanLine(row - placed.top());
    std::uint16_t* out = target.Row(row);
    for (int column = changed.left(); column <= changed.right(); ++column) {
      if (covered[column - placed.left()] != 0) out[column] = pixel;
    }
  }
  return RECT{changed.left(), changed.top(), changed.left() + changed.width(),
              changed.top() + changed.height()};
}

}  // namespace vortamis
