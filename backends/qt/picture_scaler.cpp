/*
 * Fills a cached image of the shown size from a picture by nearest pixel. Scaled refills the cache
 * only when the size changes, so a change in the picture's content has to go through Update.
 */
#include "picture_scaler.h"

#include <cstring>
#include <vector>

namespace vortamis {
namespace {

// The source index whose pixel centre is nearest below the centre of target pixel `i`.
int SourceIndex(int i, int source_length, int target_length) {
  // Whole-number form of (i + 0.5) * source / target: from 4 pixels to 2, targets 0 and 1 take
  // sources 1 and 3. With i below target_length the result stays below source_length.
  return static_cast<int>((2LL * i + 1) * source_length / (2LL * target_length));
}

}  // namespace

const QImage& PictureScaler::Scaled(const QImage& picture, QSize size) {
  if (scaled_.size() != size) {
    scaled_ = QImage(size, QImage::Format_RGB32);
    Update(picture, scaled_.rect());
  }
  return scaled_;
}

void PictureScaler::Update(const QImage& picture, const QRect& area) {
  const QRect target = area.intersected(scaled_.rect());
  if (target.isEmpty() || picture.isNull()) return;
  const int width = scaled_.width();
  const int height = scaled_.height();
  std::vector<int> columns(static_cast<std::size_t>(target.width()));
  for (int x = 0; x < target.width(); ++x) {
    columns[static_cast<std::size_t>(x)] = SourceIndex(target.left() + x, picture.width(), width);
  }
  const auto bytes = static_cast<std::size_t>(target.width()) * sizeof(QRgb);
  int previous_source_row = -1;
  const QRgb* previous_row = nullptr;
  for (int y = target.top(); y <= target.bottom(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(scaled_.scanLine(y)) + target.left();
    const int source_row = SourceIndex(y, picture.height(), height);
    // When enlarging, neighbouring target rows share a source row, so the finished row is copied.
    if (source_row == previous_source_row) {
      std::memcpy(row, previous_row, bytes);
      continue;
    }
    // Reading QRgb values relies on a picture of 32 bits per pixel.
    const auto* source = reinterpret_cast<const QRgb*>(picture.constScanLine(source_row));
    for (int x = 0; x < target.width(); ++x) row[x] = source[columns[static_cast<std::size_t>(x)]];
    previous_source_row = source_row;
    previous_row = row;
  }
}

}  // namespace vortamis
