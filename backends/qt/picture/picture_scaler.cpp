#include "backends/qt/picture/picture_scaler.h"

#include <cstring>

namespace vortamis {
namespace {

// The source index whose pixel centre is nearest below the centre of target pixel `i`.
int SourceIndex(int i, int source_length, int target_length) {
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
  if (part.isEmpty()) return;
  const QPoint at = to + (part.topLeft() - area.topLeft());
  const auto pitch = static_cast<std::ptrdiff_t>(target.bytesPerLine());
  auto* first = reinterpret_cast<QRgb*>(target.bits() + at.y() * pitch) + at.x();
  ScaleInto(picture, size, part, first, pitch);
}

void PictureScaler::ScaleInto(const QImage& picture, QSize size, const QRect& area,
                              QRgb* target, std::ptrdiff_t pitch_bytes) {
  const QRect part = area.intersected(QRect(QPoint(0, 0), size));
  if (part.isEmpty() || picture.isNull()) return;
  PrepareColumns(picture.size(), size);
  const int* columns = columns_.data() + part.left();
  const auto bytes = static_cast<std::size_t>(part.width()) * sizeof(QRgb);
  // Into rows of our own: the image's accessors are calls into the toolkit, made once.
  const uchar* const source_bits = picture.constBits();
  const auto source_pitch = static_cast<std::ptrdiff_t>(picture.bytesPerLine());
  const int picture_height = picture.height();
  auto* row_bytes = reinterpret_cast<uchar*>(target) +
                    (part.top() - area.top()) * pitch_bytes +
                    static_cast<std::ptrdiff_t>(part.left() - area.left()) * sizeof(QRgb);
  const bool rgb16 = picture.format() == QImage::Format_RGB16;
  int previous_source_row = -1;
  const QRgb* previous_row = nullptr;
  for (int y = part.top(); y <= part.bottom(); ++y, row_bytes += pitch_bytes) {
    auto* row = reinterpret_cast<QRgb*>(row_bytes);
    const int source_row = SourceIndex(y, picture_height, size.height());
    if (source_row == previous_source_row) {
      std::memcpy(row, previous_row, bytes);
      continue;
    }
    const uchar* source = source_bits + source_row * source_pitch;
    if (rgb16) {
      // Each picture pixel is converted once and repeated across the columns it covers.
      const auto* pixels = reinterpret_cast<const std::uint16_t*>(source);
      int column = -1;
      QRgb value = 0;
      for (int x = 0; x < part.width(); ++x) {
        if (columns[x] != column) {
          column = columns[x];
          value = rgb565_(pixels[column]);
        }
        row[x] = value;
      }
    } else {
      const auto* pixels = reinterpret_cast<const QRgb*>(source);
      for (int x = 0; x < part.width(); ++x) row[x] = pixels[columns[x]];
    }
    previous_source_row = source_row;
    previous_row = row;
  }
}

}  // namespace vortamis
