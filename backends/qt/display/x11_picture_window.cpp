#include "backends/qt/display/x11_picture_window.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "backends/qt/x11/x11_connection.h"

namespace vortamis {
namespace {

xcb_connection_t* Connection(void* connection) { return static_cast<xcb_connection_t*>(connection); }

// The bits per pixel of the server's images of this depth; 0 when it has none.
int BitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
    if (it.data->depth == depth) return it.data->bits_per_pixel;
  }
  return 0;
}

}  // namespace

std::unique_ptr<X11PictureWindow> X11PictureWindow::Create(WindowHandle parent,
                                                           const QImage& picture,
                                                           X11EventRouter& router) {
  if (parent == 0 || parent > UINT32_MAX) return nullptr;
  xcb_connection_t* connection = X11Connection();
  if (!connection) return nullptr;
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const auto parent_id = static_cast<xcb_window_t>(parent);
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, parent_id), nullptr);
  if (!geometry) return nullptr;
  const std::uint8_t depth = geometry->depth;
  std::free(geometry);
  // The picture's pixels go as they are: 0xAARRGGBB words in the server's byte order.
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || (depth != 24 && depth != 32) ||
      BitsPerPixel(setup, depth) != 32) {
    return nullptr;
  }
  const std::uint32_t black = depth == 32 ? 0xFF000000u : 0u;

  const xcb_window_t window = xcb_generate_id(connection);
  const std::uint32_t window_values[] = {black, XCB_EVENT_MASK_EXPOSURE};
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, parent_id, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                    XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, window_values);
  const xcb_gcontext_t gc = xcb_generate_id(connection);
  const std::uint32_t gc_values[] = {0};
  xcb_create_gc(connection, gc, window, XCB_GC_GRAPHICS_EXPOSURES, gc_values);
  // The bars are the parent's own background, which the server paints.
  xcb_change_window_attributes(connection, parent_id, XCB_CW_BACK_PIXEL, &black);
  xcb_clear_area(connection, 0, parent_id, 0, 0, 0, 0);
  xcb_map_window(connection, window);
  xcb_flush(connection);
  // The puts go on a connection of their own where one can be made.
  std::unique_ptr<X11PutConnection> own = X11PutConnection::Open(connection, window);
  return std::unique_ptr<X11PictureWindow>(new X11PictureWindow(
      connection, parent_id, window, gc, depth, picture, router, std::move(own)));
}

X11PictureWindow::X11PictureWindow(void* connection, std::uint32_t parent, std::uint32_t window,
                                   std::uint32_t gc, std::uint8_t depth, const QImage& picture,
                                   X11EventRouter& router, std::unique_ptr<X11PutConnection> own)
    : connection_(connection),
      parent_(parent),
      window_(window),
      gc_(gc),
      depth_(depth),
      picture_(picture),
      own_(std::move(own)),
      router_(router),
      expose_watch_(router.Watch(window, [this](const X11Event& event) {
        if (event.kind != X11Event::Kind::kExposed || window_ == 0) return false;
        Show(QRect(event.x, event.y, event.width, event.height).translated(target_.topLeft()));
        Flush();
        return true;
      })) {
  MakePut(X11ImagePut::kBufferBytes);
}

void X11PictureWindow::MakePut(std::size_t buffer_bytes) {
  // The old one lets go of its segment first.
  put_.reset();
  put_ = own_ ? std::make_unique<X11ImagePut>(own_->Connection(), window_, own_->Gc(), depth_,
                                              X11ImagePut::Transport::kSharedMemory, buffer_bytes)
              : std::make_unique<X11ImagePut>(Connection(connection_), window_, gc_, depth_,
                                              X11ImagePut::Transport::kSharedMemory, buffer_bytes);
  put_bytes_ = buffer_bytes;
}

X11PictureWindow::~X11PictureWindow() {
  router_.Unwatch(expose_watch_);
  put_.reset();
  own_.reset();
  if (window_ == 0) return;
  xcb_connection_t* connection = Connection(connection_);
  const std::uint32_t none = XCB_BACK_PIXMAP_NONE;
  xcb_change_window_attributes(connection, parent_, XCB_CW_BACK_PIXMAP, &none);
  xcb_free_gc(connection, gc_);
  xcb_destroy_window(connection, window_);
  xcb_flush(connection);
}

void X11PictureWindow::Place(QSize parent_size, const QRect& target) {
  parent_size_ = parent_size;
  if (target == target_ || target.isEmpty()) return;
  target_ = target;
  const std::size_t buffer_bytes = X11ImagePut::BufferBytesFor(target.width(), target.height());
  if (buffer_bytes > put_bytes_) MakePut(buffer_bytes);
  const std::uint32_t values[] = {static_cast<std::uint32_t>(target.x()),
                                  static_cast<std::uint32_t>(target.y()),
                                  static_cast<std::uint32_t>(target.width()),
                                  static_cast<std::uint32_t>(target.height())};
  xcb_configure_window(Connection(connection_), window_,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  if (!own_) return;
  // The puts that follow come on the other connection: the server must have the window's
  // new place and size first.
  std::free(xcb_get_input_focus_reply(Connection(connection_),
                                      xcb_get_input_focus(Connection(connection_)), nullptr));
}

void X11PictureWindow::Show(const QRect& area) {
  const QRect part = area.intersected(target_).translated(-target_.topLeft());
  if (part.isEmpty() || picture_.isNull()) return;
  put_->Put(part, [this](std::uint32_t* rows, std::ptrdiff_t pitch_bytes, const QRect& band) {
    scaler_.ScaleInto(picture_, target_.size(), band, rows, pitch_bytes);
  });
}

void X11PictureWindow::Flush() {
  put_->Flush();
  if (own_) own_->DropQueuedEvents();
}

}  // namespace vortamis
