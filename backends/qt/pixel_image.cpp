/*
 * Maps two 16-bit layouts to Qt formats and wraps the caller's memory, which must therefore
 * outlive the returned image and its shallow copies.
 */
#include "pixel_image.h"

#include "platform/error.h"

namespace vortamis {

QImage WrapPixels(const PixelBuffer& pixels) {
  QImage::Format format = QImage::Format_Invalid;
  if (pixels.format == kRgb565) format = QImage::Format_RGB16;
  if (pixels.format == kRgb555) format = QImage::Format_RGB555;
  if (format == QImage::Format_Invalid) {
    throw PlatformError(dderr::kInvalidParams, "Unsupported pixel format");
  }
  return QImage(pixels.bits, pixels.width, pixels.height, pixels.pitch_bytes, format);
}

}  // namespace vortamis
