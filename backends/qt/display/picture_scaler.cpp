#include "display/picture_scaler.h"

#include <cstring>

namespace vortamis {
namespace {

// The source index whose pixel centre is nearest below the centre of target pixel `i`.
int SourceIndex(int i, int source_length, int target_length) {
  // For i below the target length the result stays below the source length: 640 to 1440, i = 1439
  // gives 2879 * 640 / 2880 = 639.
  return static_cast<int>((2LL * i + 1) * source_length / (2LL * target_length));
}

}  // namespace

void PictureScaler::PrepareColumns(QSize picture_size, QSize size) {
  if (picture_size == picture_size_ && size == size_) return;
  picture_size_ = picture_size;
  size_ = size;
  columns_.resize(static_cast<std::size_t>(std::max(size.width(), 0)));
  for (int x = 0; x < size.width(); ++x) {
    columns_[static_cast<std::size_t>(x)] = SourceIndex(x, picture_size.width(), size.width());
  }
}

void PictureScaler::ScaleInto(const QImage& picture, QSize size, const QRect& area,
                              QImage& target, QPoint to) {
  const QRect part = area.intersected(QRect(QPoint(0, 0), size));
  if (part.isEmpty() || picture.isNull()) return;
  PrepareColumns(picture.size(), size);
  const int* columns = columns_.data() + part.left();
  const auto bytes = static_cast<std::size_t>(part.width()) * sizeof(QRgb);
  uchar* const bits = target.bits();
  const auto pitch = static_cast<std::ptrdiff_t>(target.bytesPerLine());
  const QPoint shift = to - area.topLeft();
  int previous_source_row = -1;
  const QRgb* previous_row = nullptr;
  for (int y = part.top(); y <= part.bottom(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(bits + (y + shift.y()) * pitch) + part.left() + shift.x();
    const int source_row = SourceIndex(y, picture.height(), size.height());
    if (source_row == previous_source_row) {
      std::memcpy(row, previous_row, bytes);
      continue;
    }
    const auto* source = reinterpret_cast<const QRgb*>(picture.constScanLine(source_row));
    for (int x = 0; x < part.width(); ++x) row[x] = source[columns[x]];
    previous_source_row = source_row;
    previous_row = row;
  }
}

}  // namespace vortamis
