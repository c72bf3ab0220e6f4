#include "backends/qt/x11/x11_put_pixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "backends/qt/x11/x11_connection.h"
#include "backends/qt/x11/x11_windows.h"

namespace vortamis {
namespace {

const xcb_visualtype_t* Visual(xcb_connection_t* connection, xcb_visualid_t id) {
  for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
       xcb_screen_next(&screen)) {
    for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
         xcb_depth_next(&depth)) {
      for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
           xcb_visualtype_next(&visual)) {
        if (visual.data->visual_id == id) return visual.data;
      }
    }
  }
  return nullptr;
}

}  // namespace

void X11PutPixels(WindowHandle window, const std::uint32_t* pixels, int width, int height,
                  int stride_bytes, int x, int y) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || window == 0 || width <= 0 || height <= 0) return;
  const auto target = static_cast<xcb_window_t>(window);
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, target), nullptr);
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, target), nullptr);
  const xcb_visualtype_t* visual = attributes ? Visual(connection, attributes->visual) : nullptr;
  const std::uint8_t depth = geometry ? geometry->depth : 0;
  std::free(attributes);
  std::free(geometry);
  const xcb_setup_t* setup = xcb_get_setup(connection);
  // The pixels go as they are: 0xffRRGGBB words, in the server's byte order.
  if (depth < 24 || !visual || visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 ||
      visual->blue_mask != 0xff || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
    return;
  }
  const xcb_gcontext_t gc = xcb_generate_id(connection);
  xcb_create_gc(connection, gc, target, 0, nullptr);
  const auto row_bytes = static_cast<std::size_t>(width) * 4;
  const std::size_t request_bytes = xcb_get_maximum_request_length(connection) * 4u - 64;
  const int band_rows =
      static_cast<int>(std::max<std::size_t>(1, request_bytes / row_bytes));
  std::vector<std::uint32_t> band;
  for (int top = 0; top < height; top += band_rows) {
    const int rows = std::min(band_rows, height - top);
    band.resize(static_cast<std::size_t>(width) * rows);
    for (int row = 0; row < rows; ++row) {
      std::memcpy(band.data() + static_cast<std::size_t>(row) * width,
                  reinterpret_cast<const char*>(pixels) +
                      static_cast<std::ptrdiff_t>(top + row) * stride_bytes,
                  row_bytes);
    }
    xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, target, gc,
                  static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(rows),
                  static_cast<std::int16_t>(x), static_cast<std::int16_t>(y + top), 0, depth,
                  static_cast<std::uint32_t>(row_bytes * rows),
                  reinterpret_cast<const std::uint8_t*>(band.data()));
  }
  xcb_free_gc(connection, gc);
  X11Sync();
}

}  // namespace vortamis
