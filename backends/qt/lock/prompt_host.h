#pragma once

#include <QRect>
#include <QWidget>
#include <memory>

#include "platform/handles.h"

class QWindow;

namespace vortamis {

// Where the password prompt shows: a window of the prompt's own size inside the lock's
// window, centred on `area`, above the scene's window. A window of its own so that Qt's
// pixels for it are only the prompt's, not the whole screen's.
class PromptHost : public QWidget {
 public:
  PromptHost(WindowHandle lock_window, const QRect& area);
  ~PromptHost() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void childEvent(QChildEvent* event) override;

 private:
  void FitChild(QWidget& child);

  std::unique_ptr<QWindow> lock_window_;
  QRect area_;
};

}  // namespace vortamis
