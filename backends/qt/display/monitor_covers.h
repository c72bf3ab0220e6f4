#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "backends/qt/forms/form_widget.h"

class QScreen;

namespace vortamis {

// While the full-screen run holds the display, every monitor but the form's own is covered
// by a black, topmost, borderless window without a cursor; input on a cover is the form's.
// A protected run needs none: the lock's one window covers the whole root. Monitors that come or go meanwhile are followed.
class MonitorCovers {
 public:
  // The covers' X events come through `router`, which must outlive them.
  explicit MonitorCovers(X11EventRouter& router) : router_(router) {}
  MonitorCovers(const MonitorCovers&) = delete;
  MonitorCovers& operator=(const MonitorCovers&) = delete;
  ~MonitorCovers();

  void Cover(FormWidget& form);
  void Uncover();
  std::size_t Count() const { return covers_.size(); }

 private:
  void Rebuild();

  X11EventRouter& router_;
  QPointer<FormWidget> form_;
  std::vector<std::unique_ptr<QWidget>> covers_;
  // The screen signals' receiver: with it gone, no queued call reaches this object.
  std::unique_ptr<QObject> screen_watch_;
};

}  // namespace vortamis
