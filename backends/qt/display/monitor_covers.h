#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "backends/qt/forms/form_widget.h"

class QScreen;

namespace vortamis {

// While the full-screen run holds the display, every monitor but the form's own is covered
// by a black, topmost, borderless window without a cursor, which the form's guard holds;
// input on a cover is the form's. Monitors that come or go meanwhile are followed.
class MonitorCovers {
 public:
  MonitorCovers() = default;
  MonitorCovers(const MonitorCovers&) = delete;
  MonitorCovers& operator=(const MonitorCovers&) = delete;
  ~MonitorCovers();

  void Cover(FormWidget& form);
  void Uncover();
  std::size_t Count() const { return covers_.size(); }

 private:
  void Rebuild();

  QPointer<FormWidget> form_;
  std::vector<std::unique_ptr<RemakableWidget>> covers_;
  // The screen signals' receiver: with it gone, no queued call reaches this object.
  std::unique_ptr<QObject> screen_watch_;
};

}  // namespace vortamis
