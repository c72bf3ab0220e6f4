#include "backends/qt/screen_guard.h"

#include <QApplication>
#include <QChildEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "backends/qt/x11/x11_holding.h"
#include "backends/qt/x11/x11_windows.h"

namespace vortamis {
namespace {

constexpr int kGrabRetry_ms = 100;
// How long the guard stays plain black before it says that another program holds the input.
constexpr int kGrabNoticeAfter_ms = 3000;
// How long the top must stay held before the scene and the prompt show again: a window
// that keeps raising itself over the saver meets a black screen.
constexpr int kTopSettle_ms = 500;

WindowHandle Native(const QWidget& widget) { return static_cast<WindowHandle>(widget.winId()); }

// Posted when a child of the form was shown, ahead of its first paint.
constexpr QEvent::Type kChildShown = static_cast<QEvent::Type>(QEvent::User + 18);

}  // namespace

// Tells the guard when a child of the form shows, so that one shown while the screen is
// kept black (the prompt a key opens) is hidden before it is painted.
class ScreenGuardChildWatch : public QObject {
 public:
  ScreenGuardChildWatch(QWidget& form, std::function<void()> shown)
      : form_(&form), shown_(std::move(shown)) {
    form.installEventFilter(this);
    for (QObject* child : form.children()) child->installEventFilter(this);
  }
  ~ScreenGuardChildWatch() override {
    if (!form_) return;
    form_->removeEventFilter(this);
    for (QObject* child : form_->children()) child->removeEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == form_ && event->type() == QEvent::ChildAdded) {
      static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    } else if (watched != form_ && event->type() == QEvent::Show &&
               watched->parent() == form_) {
      // Ahead of the repaint, which Qt posts at a lower priority.
      QCoreApplication::postEvent(this, new QEvent(kChildShown), Qt::HighEventPriority);
    }
    return false;
  }
  bool event(QEvent* event) override {
    if (event->type() != kChildShown) return QObject::event(event);
    shown_();
    return true;
  }

 private:
  QPointer<QWidget> form_;
  std::function<void()> shown_;
};

ScreenGuard::ScreenGuard(RemakableWidget& form, X11EventRouter& router)
    : form_(form), router_(router) {
  grab_retry_.setSingleShot(true);
  grab_retry_.setInterval(kGrabRetry_ms);
  QObject::connect(&grab_retry_, &QTimer::timeout, &form_, [this] { TryGrab(); });
  top_settle_.setSingleShot(true);
  top_settle_.setInterval(kTopSettle_ms);
  QObject::connect(&top_settle_, &QTimer::timeout, &form_, [this] { SettleTop(); });
  child_watch_ = std::make_unique<ScreenGuardChildWatch>(form_, [this] { ChildShown(); });
}

ScreenGuard::~ScreenGuard() {
  for (const Held& held : held_) router_.Unwatch(held.watch);
  for (const int watch : root_watches_) router_.Unwatch(watch);
}

void ScreenGuard::Paint(QPainter& painter, const QRect& area) const {
  painter.fillRect(area, Qt::black);
  if (!notice_shown_) return;
  painter.setPen(Qt::white);
  painter.drawText(form_.rect(), Qt::AlignCenter,
                   "Another program holds the keyboard: the screen is not locked until it "
                   "lets go.");
}

void ScreenGuard::SetWanted(bool wanted) {
  const bool was_wanted = wanted_;
  wanted_ = wanted;
  grab_held_ = false;
  top_lost_ = false;
  notice_shown_ = false;
  grab_refused_.invalidate();
  top_settle_.stop();
  if (wanted_) {
    Hold(form_, false, QRect());
    TellPicture();
    TryGrab();
    return;
  }
  if (!picture_) Release(form_);
  covered_screen_ = nullptr;
  grab_retry_.stop();
  ShowHiddenChildren();
  if (QWindow* window = form_.windowHandle()) {
    window->setKeyboardGrabEnabled(false);
    window->setMouseGrabEnabled(false);
  }
  if (was_wanted) form_.update();
  TellPicture();
}

void ScreenGuard::SetPicture(Picture* picture) {
  picture_ = picture;
  // While the display is held full-screen, what other clients send about the window is not
  // input, and the focus stays with it; inside another program's window it is that
  // program's.
  if (picture_ && form_.isFullScreen()) {
    Hold(form_, false, QRect());
  } else if (!wanted_) {
    Release(form_);
  }
}

void ScreenGuard::AddCover(RemakableWidget& cover, const QRect& area) { Hold(cover, true, area); }

void ScreenGuard::RemoveCover(QWidget& cover) { Release(cover); }

void ScreenGuard::Hold(RemakableWidget& widget, bool cover, const QRect& area) {
  if (std::any_of(held_.begin(), held_.end(),
                  [&](const Held& held) { return held.widget == &widget; })) {
    return;
  }
  Held held;
  held.widget = &widget;
  held.window = Native(widget);
  held.area = area;
  held.cover = cover;
  X11SelectEvents(held.window, kX11StructureEvents | kX11VisibilityEvents);
  held.watch = router_.Watch(held.window, [this, window = held.window](const X11Event& event) {
    OnEvent(window, event);
    return false;
  });
  held_.push_back(held);
  WatchRoots();
}

void ScreenGuard::Release(QWidget& widget) {
  std::erase_if(held_, [&](const Held& held) {
    if (held.widget != &widget && held.widget) return false;
    router_.Unwatch(held.watch);
    return true;
  });
  if (held_.empty()) {
    for (const int watch : root_watches_) router_.Unwatch(watch);
    root_watches_.clear();
    roots_.clear();
  }
}

void ScreenGuard::WatchRoots() {
  // Other clients' windows are seen mapped and restacked among the root's children.
  for (const Held& held : held_) {
    const WindowHandle root = X11RootOfWindow(held.window);
    if (root == 0 || std::find(roots_.begin(), roots_.end(), root) != roots_.end()) continue;
    roots_.push_back(root);
    X11SelectEvents(root, kX11SubstructureEvents);
    root_watches_.push_back(router_.Watch(root, [this](const X11Event& event) {
      OnRootEvent(event);
      return false;
    }));
  }
}

ScreenGuard::Held* ScreenGuard::Find(WindowHandle window) {
  for (Held& held : held_) {
    if (held.window == window) return &held;
  }
  return nullptr;
}

bool ScreenGuard::Ours(WindowHandle window) const {
  return std::any_of(held_.begin(), held_.end(),
                     [window](const Held& held) { return held.window == window; });
}

void ScreenGuard::OnEvent(WindowHandle window, const X11Event& event) {
  Held* held = Find(window);
  if (!held) return;
  using Kind = X11Event::Kind;
  if (!held->cover && !wanted_ && event.kind != Kind::kFocusOut) return;
  const bool about_it = event.window == window;
  switch (event.kind) {
    case Kind::kUnmapped:
    case Kind::kDestroyed:
      if (!about_it) break;
      held->cover ? LoseCover(window, event.kind) : LoseForm(event.kind);
      break;
    case Kind::kReparented:
      if (!about_it || X11IsRootWindow(event.parent)) break;
      held->cover ? LoseCover(window, event.kind) : LoseForm(event.kind);
      break;
    case Kind::kConfigured:
      if (about_it) QueueCheck();
      break;
    case Kind::kFocusOut:
      if (held->cover) break;
      // The grab ended while the window stayed: it became unviewable, say.
      if (event.mode == kX11UngrabMode) {
        LoseForm(event.kind);
      } else if (event.detail != kX11FocusToInferior) {
        // Keys must reach the saver, protected or not, whoever put the focus elsewhere (an
        // XWayland session leaves it on no window).
        QTimer::singleShot(0, &form_, [this] { X11TakeFocus(Native(form_)); });
      }
      break;
    case Kind::kCrossing:
      if (!held->cover && event.mode == kX11UngrabMode) LoseForm(event.kind);
      break;
    case Kind::kVisibility:
      held->obscured = event.state != kX11Unobscured;
      if (held->obscured) {
        // Under another of ours (a cover made for a new monitor, say) it is only restacked:
        // the check finds any other client's window above.
        if (!OverlappedByOurs(*held)) LoseTop();
        QueueCheck();
      }
      break;
    default:
      break;
  }
}

void ScreenGuard::OnRootEvent(const X11Event& event) {
  using Kind = X11Event::Kind;
  if (Ours(event.window)) return;
  if (event.kind == Kind::kMapped || event.kind == Kind::kConfigured ||
      event.kind == Kind::kCirculated || event.kind == Kind::kReparented) {
    QueueCheck();
  }
}

void ScreenGuard::QueueCheck() {
  if (check_queued_) return;
  check_queued_ = true;
  QTimer::singleShot(0, &form_, [this] { Check(); });
}

void ScreenGuard::Check() {
  check_queued_ = false;
  if (wanted_) KeepCovering();
  std::vector<WindowHandle> ours;
  for (Held& held : held_) {
    if (!held.widget || (!held.cover && !wanted_)) continue;
    ours.push_back(held.window);
    // Placed by X rather than Qt, whose idea of the place may be out of date.
    if (held.cover) KeepPlace(held);
  }
  if (ours.empty() || !X11OthersAbove(ours)) return;
  LoseTop();
  // The form last: the prompt is on top of everything.
  for (auto it = ours.rbegin(); it != ours.rend(); ++it) X11Raise(*it);
}

void ScreenGuard::KeepPlace(const Held& held) {
  const QRect area = QRect(held.area.topLeft() * held.widget->devicePixelRatio(),
                           held.area.size() * held.widget->devicePixelRatio());
  X11KeepPlace(held.window, area.x(), area.y(), area.width(), area.height());
}

void ScreenGuard::KeepCovering() {
  QScreen* current = form_.screen();
  // Covering a whole monitor for the first time, as the run's own move makes it.
  if (!covered_screen_ && current && form_.geometry() == current->geometry()) {
    covered_screen_ = current;
  }
  if (covered_screen_ && form_.geometry() != covered_screen_->geometry()) {
    form_.setGeometry(covered_screen_->geometry());
    form_.raise();
  }
}

void ScreenGuard::LoseTop() {
  if (!wanted_) return;
  top_settle_.start();
  if (top_lost_) return;
  top_lost_ = true;
  HideChildren();
  form_.update();
  TellPicture();
}

void ScreenGuard::SettleTop() {
  if (!top_lost_) return;
  std::vector<WindowHandle> ours;
  bool obscured = false;
  for (const Held& held : held_) {
    ours.push_back(held.window);
    obscured = obscured || (held.obscured && !OverlappedByOurs(held));
  }
  if (obscured || X11OthersAbove(ours)) {
    top_settle_.start();
    return;
  }
  top_lost_ = false;
  Regained();
}

bool ScreenGuard::OverlappedByOurs(const Held& held) const {
  if (!held.widget) return false;
  const QRect area = held.widget->geometry();
  return std::any_of(held_.begin(), held_.end(), [&](const Held& other) {
    return &other != &held && other.widget && other.widget->isVisible() &&
           other.widget->geometry().intersects(area);
  });
}

void ScreenGuard::Regained() {
  if (Guarding()) return;
  ShowHiddenChildren();
  form_.update();  // the scene may show now
  TellPicture();
}

void ScreenGuard::LoseForm(X11Event::Kind kind) {
  grab_held_ = false;
  HideChildren();
  if (kind == X11Event::Kind::kDestroyed) form_lost_ = true;
  if (kind == X11Event::Kind::kReparented) form_reparented_ = true;
  TellPicture(kind == X11Event::Kind::kDestroyed);
  form_.update();
  if (recovery_queued_) return;
  recovery_queued_ = true;
  QTimer::singleShot(0, &form_, [this] { RecoverForm(); });
}

void ScreenGuard::RecoverForm() {
  recovery_queued_ = false;
  if (!wanted_) return;
  Held* held = Find(Native(form_));
  if (form_lost_ && held) {
    form_lost_ = false;
    RemakeNative(*held);
  } else {
    if (form_reparented_) X11ReparentToRoot(Native(form_));
    form_reparented_ = false;
    X11MapRaised(Native(form_));
  }
  form_.update();
  TryGrab();
}

void ScreenGuard::LoseCover(WindowHandle window, X11Event::Kind kind) {
  QTimer::singleShot(0, &form_, [this, window, kind] {
    Held* held = Find(window);
    if (!held || !held->widget) return;
    if (kind == X11Event::Kind::kDestroyed) {
      RemakeNative(*held);
      return;
    }
    if (kind == X11Event::Kind::kReparented) X11ReparentToRoot(window);
    KeepPlace(*held);
    X11MapRaised(window);
  });
}

void ScreenGuard::RemakeNative(Held& held) {
  RemakableWidget& widget = *held.widget;
  widget.RemakeNative();
  held.window = Native(widget);
  held.obscured = false;
  X11SelectEvents(held.window, kX11StructureEvents | kX11VisibilityEvents);
  router_.Unwatch(held.watch);
  held.watch = router_.Watch(held.window, [this, window = held.window](const X11Event& event) {
    OnEvent(window, event);
    return false;
  });
  if (held.cover) {
    widget.setGeometry(held.area);
    widget.showFullScreen();
  } else {
    widget.show();
  }
  widget.raise();
  if (!held.cover) widget.activateWindow();
}

void ScreenGuard::TryGrab() {
  if (!wanted_ || grab_held_) return;
  QWindow* window = form_.windowHandle();
  if (!window || !form_.isVisible()) return;  // taken when the window is shown
  if (!grab_refused_.isValid()) grab_refused_.start();
  // The window's grab only: a widget grab would route every key to this widget, and the
  // password prompt inside the window must get its keys without the grab moving.
  // The server refuses a grab until the window is mapped, or while another client holds
  // one: try again shortly.
  if (window->setKeyboardGrabEnabled(true) && window->setMouseGrabEnabled(true)) {
    grab_held_ = true;
    notice_shown_ = false;
    grab_refused_.invalidate();
    Regained();
    return;
  }
  if (!notice_shown_ && grab_refused_.elapsed() >= kGrabNoticeAfter_ms) {
    notice_shown_ = true;
    form_.update();
  }
  grab_retry_.start();
}

void ScreenGuard::TellPicture(bool window_lost) {
  if (picture_) picture_->FollowGuard(window_lost);
}

void ScreenGuard::ChildShown() {
  if (Guarding()) HideChildren();
}

void ScreenGuard::HideChildren() {
  // What the user types may go to another client now: nothing that asks for it shows.
  if (QWidget* focus = QApplication::focusWidget(); focus && form_.isAncestorOf(focus)) {
    focus_before_guard_ = focus;
  }
  for (QWidget* child : form_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow() || !child->isVisible()) continue;
    hidden_children_.emplace_back(child);
    child->hide();
  }
}

void ScreenGuard::ShowHiddenChildren() {
  for (const QPointer<QWidget>& child : hidden_children_) {
    if (child) child->show();
  }
  hidden_children_.clear();
  if (focus_before_guard_) focus_before_guard_->setFocus();
  focus_before_guard_ = nullptr;
}

}  // namespace vortamis
