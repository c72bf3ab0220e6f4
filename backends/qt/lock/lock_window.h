#pragma once

#include <QString>
#include <QRect>
#include <functional>

#include "backends/qt/lock/screen_guard.h"

class QScreen;

namespace vortamis {

// The lock's one window: override-redirect over the whole root, monitors or none. Its X
// background is black and Qt paints nothing in it, so it holds no pixels of its own
// whatever the size of the screen. The scene's window and the prompt lie inside it.
class LockWindow : public RemakableWidget {
 public:
  struct Hooks {
    // A key, a button or a move: the lock holds every one.
    std::function<void(QEvent&)> input;
    // Qt made a new X window for it (the old one was destroyed), with nothing inside.
    std::function<void()> native_window_made;
    // Moved or resized, by the lock or by another client.
    std::function<void()> moved;
  };
  // Over the default X screen's whole root; or, given `screen`, over `area` of that X
  // screen (another X screen of the display, which the first root does not reach).
  LockWindow(const QString& caption, Hooks hooks, QScreen* screen = nullptr,
             const QRect& area = QRect());

 protected:
  bool event(QEvent* event) override;

 private:
  Hooks hooks_;
  WindowHandle native_ = 0;
};

}  // namespace vortamis
