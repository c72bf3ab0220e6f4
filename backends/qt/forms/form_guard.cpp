// The guard of FormWidget: while the saver runs protected its window holds the screen and
// the input, and takes both back when another client takes them.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "forms/form_widget.h"
#include "x11/x11_windows.h"

namespace vortamis {
namespace {

// How long the guard stays plain black before it says that another program holds the input.
constexpr int kGrabNoticeAfter_ms = 3000;

}  // namespace

void FormWidget::PaintGuard(QPainter& painter, const QRect& area) {
  painter.fillRect(area, Qt::black);
  if (!notice_shown_) return;
  painter.setPen(Qt::white);
  painter.drawText(rect(), Qt::AlignCenter,
                   "Another program holds the keyboard: the screen is not locked until it "
                   "lets go.");
}

void FormWidget::SetInputGrab(bool grab) {
  const bool was_wanted = grab_wanted_;
  grab_wanted_ = grab && !embedded_;
  grab_held_ = false;
  notice_shown_ = false;
  grab_refused_.invalidate();
  if (grab_wanted_) {
    watch_ = std::make_unique<X11WindowWatch>(static_cast<WindowHandle>(winId()),
                                              [this](WindowChange change) { OnWindowChange(change); });
    TellGuardListener();
    TryGrab();
    return;
  }
  watch_.reset();
  covered_screen_ = nullptr;
  grab_retry_.stop();
  if (QWindow* window = windowHandle()) {
    window->setKeyboardGrabEnabled(false);
    window->setMouseGrabEnabled(false);
  }
  if (was_wanted) update();
  TellGuardListener();
}

void FormWidget::TryGrab() {
  if (!grab_wanted_ || grab_held_) return;
  QWindow* window = windowHandle();
  if (!window || !isVisible()) return;  // taken when the window is shown
  if (!grab_refused_.isValid()) grab_refused_.start();
  // The window's grab only: a widget grab would route every key to this widget, and the
  // password prompt inside the window must get its keys without the grab moving.
  // The server refuses a grab until the window is mapped, or while another client holds
  // one: try again shortly.
  if (window->setKeyboardGrabEnabled(true) && window->setMouseGrabEnabled(true)) {
    grab_held_ = true;
    notice_shown_ = false;
    grab_refused_.invalidate();
    ShowHiddenChildren();
    update();  // the scene may show now
    TellGuardListener();
    return;
  }
  if (!notice_shown_ && grab_refused_.elapsed() >= kGrabNoticeAfter_ms) {
    notice_shown_ = true;
    update();
  }
  grab_retry_.start();
}

void FormWidget::OnWindowChange(WindowChange change) {
  if (!grab_wanted_) return;
  if (change == WindowChange::kConfigured) {
    // Qt takes the new geometry after this: it is looked at once Qt has.
    QTimer::singleShot(0, this, [this] { KeepCovering(); });
    return;
  }
  grab_held_ = false;
  HideChildren();
  if (change == WindowChange::kDestroyed) native_window_lost_ = true;
  TellGuardListener(change == WindowChange::kDestroyed);
  update();
  if (change == WindowChange::kReparented) reparented_ = true;
  // Acted on once Qt has finished with the event that told of the change.
  if (recovery_queued_) return;
  recovery_queued_ = true;
  QTimer::singleShot(0, this, [this] { Recover(); });
}

void FormWidget::Recover() {
  recovery_queued_ = false;
  if (!grab_wanted_) return;
  if (native_window_lost_) {
    RemakeNativeWindow();
  } else {
    if (reparented_) X11ReparentToRoot(static_cast<WindowHandle>(winId()));
    reparented_ = false;
    X11MapRaised(static_cast<WindowHandle>(winId()));
  }
  update();
  TryGrab();
}

void FormWidget::HideChildren() {
  // What the user types may go to another client now: nothing that asks for it shows.
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) {
    focus_before_guard_ = focus;
  }
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow() || !child->isVisible()) continue;
    hidden_children_.emplace_back(child);
    child->hide();
  }
}

void FormWidget::ShowHiddenChildren() {
  for (const QPointer<QWidget>& child : hidden_children_) {
    if (child) child->show();
  }
  hidden_children_.clear();
  if (focus_before_guard_) focus_before_guard_->setFocus();
  focus_before_guard_ = nullptr;
}

void FormWidget::KeepCovering() {
  if (!grab_wanted_) return;
  QScreen* current = screen();
  // Covering a whole monitor for the first time, as the run's own move makes it.
  if (!covered_screen_ && current && geometry() == current->geometry()) covered_screen_ = current;
  if (covered_screen_ && geometry() != covered_screen_->geometry()) {
    setGeometry(covered_screen_->geometry());
    raise();
  }
}

void FormWidget::RemakeNativeWindow() {
  native_window_lost_ = false;
  // Qt still holds the id of the X window that is gone; the widget gets a new one.
  hide();
  destroy(true, true);
  create();
  if (watch_) watch_->Watch(static_cast<WindowHandle>(winId()));
  show();
  raise();
  activateWindow();
}

}  // namespace vortamis
