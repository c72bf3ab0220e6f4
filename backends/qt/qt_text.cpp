#include "qt_text.h"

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

RECT QtTextEngine::DrawText(const PixelBuffer& target, std::int32_t x, std::int32_t y,
                            const std::string& text, std::int32_t color) const {
  if (text.empty()) return RECT{};
  const QString line = QString::fromStdString(text);
  const QFontMetrics metrics(font_);
  // Glyphs may reach past their advance (italics, overhangs): one pixel to spare.
  const QRect ink = (metrics.boundingRect(line).translated(0, metrics.ascent()) |
                     QRect(0, 0, metrics.horizontalAdvance(line), metrics.height()))
                        .adjusted(-1, -1, 1, 1);
  const QRect changed = ink.translated(x, y).intersected(QRect(0, 0, target.width, target.height));
  if (changed.isEmpty()) return RECT{};

  // The glyphs go through a mask of their own: Qt's one-bit glyph blit on 16-bit images
  // misplaces pixels, and the mask gives exactly the fore colour, converted with the
  // surface's own masks, and leaves every other pixel as it was.
  QImage mask(changed.size(), QImage::Format_RGB32);
  mask.fill(Qt::black);
  {
    QPainter painter(&mask);
    painter.setFont(font_);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(x - changed.left(), y - changed.top() + metrics.ascent()), line);
  }
  const std::uint16_t pixel = ColorToPixel(color, target.format);
  for (int row = 0; row < mask.height(); ++row) {
    const auto* bits = reinterpret_cast<const QRgb*>(mask.constScanLine(row));
    std::uint16_t* out = target.Row(changed.top() + row) + changed.left();
    for (int column = 0; column < mask.width(); ++column) {
      if (qGreen(bits[column]) >= 128) out[column] = pixel;
    }
  }
  return RECT{changed.left(), changed.top(), changed.left() + changed.width(),
              changed.top() + changed.height()};
}

}  // namespace vortamis
