#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace vortamis {

// Watches a window and the widgets on it, those there now and those that come: each of their
// events goes to `on_event` before its widget handles it. Stops watching when destroyed.
class ChildWatch : public QObject {
 public:
  using OnEvent = std::function<void(QObject* watched, QEvent* event)>;

  ChildWatch(QWidget& window, OnEvent on_event);
  ~ChildWatch() override;
  ChildWatch(const ChildWatch&) = delete;
  ChildWatch& operator=(const ChildWatch&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  OnEvent on_event_;
};

}  // namespace vortamis
