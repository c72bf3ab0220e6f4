#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>

#include "backends/qt/picture/picture_scaler.h"
#include "backends/qt/x11/x11_event_router.h"
#include "backends/qt/x11/x11_image_put.h"
#include "backends/qt/x11/x11_put_connection.h"
#include "platform/handles.h"

namespace vortamis {

// The display's picture in an X window of its own over the saver's window: the changed
// parts go to the server scaled once, straight from the picture. A toolkit backing store
// would keep a window-sized copy (8 MB at 1920 x 1080) and wait for the server at every
// paint. Input is not selected here, so it reaches the saver's window beneath. The window is
// Qt's connection's, so its exposures come with Qt's events; the puts go on one of the
// display's own where it can be made.
class X11PictureWindow {
 public:
  // Null when the program does not run on X11 or the server's pixels are not 32-bit
  // little-endian ones. `picture` (Format_RGB32 or Format_RGB16) must outlive the window.
  // Its exposures come through `router`, which must outlive it.
  static std::unique_ptr<X11PictureWindow> Create(WindowHandle parent, const QImage& picture,
                                                  X11EventRouter& router);
  ~X11PictureWindow();
  X11PictureWindow(const X11PictureWindow&) = delete;
  X11PictureWindow& operator=(const X11PictureWindow&) = delete;

  // Puts the picture at `target` in its parent of `parent_size` pixels; the rest of the
  // parent is black.
  void Place(QSize parent_size, const QRect& target);
  QSize ParentSize() const { return parent_size_; }
  const QRect& Target() const { return target_; }
  // Queues these parent pixels of the picture scaled to the target; Flush sends them.
  void Show(const QRect& area);
  void Flush();
  // Sends them and waits until the server has drawn them.
  void Finish() { put_->Finish(); }
  // The parent window is gone, and this one with it: nothing is left to release.
  void Forget() {
    window_ = 0;
    put_->Forget();
  }

 private:
  X11PictureWindow(void* connection, std::uint32_t parent, std::uint32_t window,
                   std::uint32_t gc, std::uint8_t depth, const QImage& picture,
                   X11EventRouter& router, std::unique_ptr<X11PutConnection> own);
  // Puts through a buffer of this many bytes from now on.
  void MakePut(std::size_t buffer_bytes);

  void* connection_;  // xcb_connection_t, Qt's own
  std::uint32_t parent_;
  std::uint32_t window_;
  std::uint32_t gc_;
  std::uint8_t depth_;
  const QImage& picture_;
  QSize parent_size_;
  QRect target_;
  PictureScaler scaler_;
  std::unique_ptr<X11PutConnection> own_;  // null: the puts go on Qt's connection
  std::unique_ptr<X11ImagePut> put_;
  std::size_t put_bytes_ = 0;
  X11EventRouter& router_;
  int expose_watch_;
};

}  // namespace vortamis
