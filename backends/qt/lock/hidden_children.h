#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "backends/qt/forms/child_watch.h"

namespace vortamis {

// What the locked window holds (the password prompt), hidden while the screen is kept
// black: what the user types may reach another client then, so nothing that asks for it
// shows. A child shown meanwhile (the prompt a key opens) is hidden before it is painted.
class HiddenChildren : public QObject {
 public:
  // `hiding` tells whether a child that shows now must be hidden.
  HiddenChildren(QWidget& form, std::function<bool()> hiding);
  ~HiddenChildren() override;
  HiddenChildren(const HiddenChildren&) = delete;
  HiddenChildren& operator=(const HiddenChildren&) = delete;

  void Hide();
  // Shows them again, and gives the focus back to the field that had it.
  void ShowAgain();

  bool event(QEvent* event) override;

 private:
  QPointer<QWidget> form_;
  std::function<bool()> hiding_;
  std::vector<QPointer<QWidget>> hidden_;
  QPointer<QWidget> focus_before_;
  ChildWatch watch_;
};

}  // namespace vortamis
