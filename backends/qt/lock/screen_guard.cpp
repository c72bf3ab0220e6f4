#include "backends/qt/lock/screen_guard.h"

#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "backends/qt/lock/hidden_children.h"
#include "backends/qt/x11/x11_holding.h"
#include "backends/qt/x11/x11_overlay.h"
#include "backends/qt/x11/x11_windows.h"

namespace vortamis {
namespace {

constexpr int kGrabRetry_ms = 100;
// How long the guard stays plain black before it says that another program holds the input.
constexpr int kGrabNoticeAfter_ms = 3000;
// How long the top must stay held before the scene and the prompt show again: a window
// that keeps raising itself over the saver meets a black screen.
constexpr int kTopSettle_ms = 500;
// The longest a flood of stacking events delays a look at the stack, and the most looks it
// costs: one per this while.
constexpr int kCheckSpacing_ms = 50;
// How often the windows are asked whether another client redirected them off the screen,
// and the screen whether a compositing manager came or went.
constexpr int kProbe_ms = 250;

WindowHandle Native(const QWidget& widget) { return static_cast<WindowHandle>(widget.winId()); }

UndoLog::Undo UndoOf(CoverHold::State harm) {
  switch (harm) {
    case CoverHold::State::kReparented:
      return UndoLog::Undo::kReparented;
    case CoverHold::State::kRedirected:
      return UndoLog::Undo::kRedirected;
    case CoverHold::State::kDestroyed:
      return UndoLog::Undo::kDestroyed;
    case CoverHold::State::kInPlace:
    case CoverHold::State::kUnmapped:
      break;
  }
  return UndoLog::Undo::kUnmapped;
}

}  // namespace

ScreenGuard::ScreenGuard(RemakableWidget& form, X11EventRouter& router)
    : form_(form), router_(router) {
  grab_retry_.setSingleShot(true);
  grab_retry_.setInterval(kGrabRetry_ms);
  QObject::connect(&grab_retry_, &QTimer::timeout, &form_, [this] { TryGrab(); });
  top_settle_.setSingleShot(true);
  top_settle_.setInterval(kTopSettle_ms);
  QObject::connect(&top_settle_, &QTimer::timeout, &form_, [this] { SettleTop(); });
  check_.setSingleShot(true);
  QObject::connect(&check_, &QTimer::timeout, &form_, [this] { Check(); });
  probe_.setInterval(kProbe_ms);
  probe_.setTimerType(Qt::CoarseTimer);
  QObject::connect(&probe_, &QTimer::timeout, &form_, [this] { Probe(); });
  log_clock_.start();
  log_summary_.setSingleShot(true);
  log_summary_.setInterval(static_cast<int>(UndoLog::kQuiet_ms));
  QObject::connect(&log_summary_, &QTimer::timeout, &form_, [this] {
    if (log_.Summarize(log_clock_.elapsed())) log_summary_.start();
  });
  hidden_ = std::make_unique<HiddenChildren>(form_, [this] { return Guarding(); });
}

ScreenGuard::~ScreenGuard() {
  log_.Summarize(log_clock_.elapsed(), true);
  for (const Held& held : held_) router_.Unwatch(held.watch);
  UnwatchParents();
  ReleaseOverlay();
}

void ScreenGuard::Paint(QPainter& painter, const QRect& area) const {
  painter.fillRect(area, Qt::black);
  if (!(wanted_ && grab_.NoticeShown())) return;
  painter.setPen(Qt::white);
  painter.drawText(form_.rect(), Qt::AlignCenter,
                   "Another program holds the keyboard: the screen is not locked until it "
                   "lets go.");
}

void ScreenGuard::SetWanted(bool wanted) {
  const bool was_wanted = wanted_;
  wanted_ = wanted;
  grab_.On(GrabHold::Event::kUnwanted);
  DoTop(top_.On(TopHold::Event::kUnwanted));
  grab_refused_.invalidate();
  if (wanted_) {
    compositor_ = X11CompositorRuns(X11RootOfWindow(Native(form_)));
    // Held only while used: a mapped overlay window would hide a compositor's drawing.
    if (!compositor_) TakeOverlay();
    Hold(form_, false, QRect());
    for (Held& held : held_) PutHome(held);
    WatchParents();
    probe_.start();
    TellPicture();
    DoGrab(grab_.On(GrabHold::Event::kWanted));
    return;
  }
  probe_.stop();
  // Back among the root's children, where an unprotected run keeps its covers.
  for (Held& held : held_) PutHome(held);
  ReleaseOverlay();
  WatchParents();
  if (!picture_) Release(form_);
  covered_screen_ = nullptr;
  grab_retry_.stop();
  hidden_->ShowAgain();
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
  held_.push_back(held);
  Watch(held_.back());
  PutHome(held_.back());
  WatchParents();
}

void ScreenGuard::Release(QWidget& widget) {
  std::erase_if(held_, [&](const Held& held) {
    if (held.widget != &widget && held.widget) return false;
    router_.Unwatch(held.watch);
    return true;
  });
  if (held_.empty()) UnwatchParents();
}

void ScreenGuard::Watch(Held& held) {
  X11SelectEvents(held.window, kX11StructureEvents | kX11VisibilityEvents);
  // What is exposed turns black at once, even while the program is busy.
  X11SetBlackBackground(held.window);
  router_.Unwatch(held.watch);
  held.watch = router_.Watch(held.window, [this, window = held.window](const X11Event& event) {
    OnEvent(window, event);
    return false;
  });
}

void ScreenGuard::WatchParents() {
  // Other clients' windows are seen mapped and restacked among the children of the windows
  // ours live in; a flood among the root's children costs nothing while ours are above them
  // in the overlay window.
  std::vector<WindowHandle> homes;
  for (const Held& held : held_) {
    const WindowHandle home = Home(held);
    if (home != 0 && std::find(homes.begin(), homes.end(), home) == homes.end()) {
      homes.push_back(home);
    }
  }
  std::erase_if(parents_, [&](const Parent& parent) {
    if (std::find(homes.begin(), homes.end(), parent.window) != homes.end()) return false;
    router_.Unwatch(parent.watch);
    X11UnselectEvents(parent.window, kX11SubstructureEvents);
    return true;
  });
  for (const WindowHandle home : homes) {
    if (std::any_of(parents_.begin(), parents_.end(),
                    [home](const Parent& parent) { return parent.window == home; })) {
      continue;
    }
    X11SelectEvents(home, kX11SubstructureEvents | (home == overlay_ ? kX11StructureEvents : 0));
    parents_.push_back({home, router_.Watch(home, [this](const X11Event& event) {
                          OnParentEvent(event);
                          return false;
                        })});
  }
}

void ScreenGuard::UnwatchParents() {
  for (const Parent& parent : parents_) {
    router_.Unwatch(parent.watch);
    X11UnselectEvents(parent.window, kX11SubstructureEvents);
  }
  parents_.clear();
}

void ScreenGuard::TakeOverlay() {
  if (overlay_ == 0) overlay_ = X11TakeOverlay(X11RootOfWindow(Native(form_)));
}

void ScreenGuard::ReleaseOverlay() {
  if (overlay_ == 0) return;
  UnwatchParents();
  X11ReleaseOverlay(overlay_);
  overlay_ = 0;
}

WindowHandle ScreenGuard::Home(const Held& held) const {
  if (wanted_ && overlay_ != 0) return overlay_;
  return X11RootOfWindow(held.window);
}

void ScreenGuard::PutHome(Held& held) {
  if (!held.widget) return;
  const WindowHandle home = Home(held);
  if (home == 0 || X11ParentOf(held.window) == home) return;
  // The overlay lies over the root at its origin: the same place in either.
  const QRect area = held.cover ? held.area : held.widget->geometry();
  const qreal ratio = held.widget->devicePixelRatio();
  held.moving_home = true;
  X11ReparentTo(held.window, home, static_cast<int>(area.x() * ratio),
                static_cast<int>(area.y() * ratio));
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
      if (about_it && !held->moving_home) {
        Harm(*held, CoverHold::Event::kUnmapped);
      }
      break;
    case Kind::kDestroyed:
      if (about_it) Harm(*held, CoverHold::Event::kDestroyed);
      break;
    case Kind::kReparented:
      if (!about_it) break;
      if (event.parent == Home(*held)) {
        held->moving_home = false;
      } else {
        Harm(*held, CoverHold::Event::kReparented);
      }
      break;
    case Kind::kConfigured:
      if (about_it) QueueCheck();
      break;
    case Kind::kFocusOut:
      if (held->cover) break;
      // The grab ended while the window stayed: it became unviewable, say.
      if (event.mode == kX11UngrabMode) {
        LoseGrab();
      } else if (event.detail != kX11FocusToInferior) {
        // Keys must reach the saver, protected or not, whoever put the focus elsewhere (an
        // XWayland session leaves it on no window).
        QTimer::singleShot(0, &form_, [this] { X11TakeFocus(Native(form_)); });
      }
      break;
    case Kind::kCrossing:
      if (!held->cover && event.mode == kX11UngrabMode) LoseGrab();
      break;
    case Kind::kVisibility:
      held->obscured = event.state != kX11Unobscured;
      if (held->obscured) {
        // Under another of ours (a cover made for a new monitor, say) it is only restacked:
        // the check finds any other client's window above.
        if (!OverlappedByOurs(*held)) Covered();
        QueueCheck();
      }
      break;
    default:
      break;
  }
}

void ScreenGuard::OnParentEvent(const X11Event& event) {
  using Kind = X11Event::Kind;
  if (overlay_ != 0 && event.window == overlay_) {
    // The overlay window itself unmapped (a compositor may do it): ours went with it.
    if (event.kind == Kind::kUnmapped) QueueCheck();
    return;
  }
  if (Ours(event.window)) return;
  if (event.kind == Kind::kMapped || event.kind == Kind::kConfigured ||
      event.kind == Kind::kCirculated || event.kind == Kind::kReparented) {
    QueueCheck();
  }
}

void ScreenGuard::QueueCheck() {
  if (check_.isActive()) return;
  // Run once the events already queued are handled; in a flood, not again before a short
  // while has passed since the last look.
  const qint64 since = last_check_.isValid() ? last_check_.elapsed() : kCheckSpacing_ms;
  check_.start(static_cast<int>(std::max<qint64>(0, kCheckSpacing_ms - since)));
}

void ScreenGuard::Check() {
  last_check_.start();
  if (wanted_) KeepCovering();
  if (overlay_ != 0 && wanted_ && !X11Viewable(overlay_)) {
    Log(UndoLog::Undo::kOverlayUnmapped, false);
    X11MapRaised(overlay_);
  }
  std::vector<WindowHandle> ours;
  WindowHandle home = 0;
  bool covers_only = true;
  for (Held& held : held_) {
    if (!held.widget || (!held.cover && !wanted_)) continue;
    ours.push_back(held.window);
    home = Home(held);
    covers_only = covers_only && held.cover;
    // Placed by X rather than Qt, whose idea of the place may be out of date.
    if (held.cover && KeepPlaceMoved(held)) Log(UndoLog::Undo::kMoved, true);
  }
  if (ours.empty() || !X11OthersAbove(ours, home)) return;
  if (wanted_) Log(UndoLog::Undo::kCovered, covers_only);
  Covered();
  // The form last: the prompt is on top of everything.
  for (auto it = ours.rbegin(); it != ours.rend(); ++it) X11Raise(*it);
}

void ScreenGuard::Probe() {
  if (!wanted_) return;
  // Four times a second, one round trip fewer: the root is known after the first.
  if (probed_window_ != Native(form_) || probed_root_ == 0) {
    probed_window_ = Native(form_);
    probed_root_ = X11RootOfWindow(probed_window_);
    compositor_selection_ = X11CompositorSelection(probed_root_);
  }
  const bool compositor = X11SelectionOwned(compositor_selection_);
  if (compositor != compositor_) {
    compositor_ = compositor;
    if (!compositor_) TakeOverlay();
    // Out of the overlay window before it is let go, into it once it is taken.
    const WindowHandle overlay = overlay_;
    if (compositor_) overlay_ = 0;
    for (Held& held : held_) PutHome(held);
    overlay_ = overlay;
    if (compositor_) ReleaseOverlay();
    WatchParents();
    QueueCheck();
  }
  // A compositing manager redirects the root's children itself.
  if (compositor_) return;
  for (Held& held : held_) {
    if (held.widget && held.hold.state() == CoverHold::State::kInPlace &&
        X11Redirected(held.window)) {
      Harm(held, CoverHold::Event::kRedirected);
    }
  }
}

bool ScreenGuard::KeepPlaceMoved(const Held& held) {
  const QRect area = QRect(held.area.topLeft() * held.widget->devicePixelRatio(),
                           held.area.size() * held.widget->devicePixelRatio());
  return X11KeepPlace(held.window, area.x(), area.y(), area.width(), area.height());
}

void ScreenGuard::KeepCovering() {
  QScreen* current = form_.screen();
  // Covering a whole monitor for the first time, as the run's own move makes it.
  if (!covered_screen_ && current && form_.geometry() == current->geometry()) {
    covered_screen_ = current;
  }
  if (covered_screen_ && form_.geometry() != covered_screen_->geometry()) {
    Log(UndoLog::Undo::kMoved, false);
    form_.setGeometry(covered_screen_->geometry());
    form_.raise();
  }
}

void ScreenGuard::Covered() {
  if (wanted_) DoTop(top_.On(TopHold::Event::kCovered));
}

void ScreenGuard::SettleTop() {
  bool obscured = false;
  std::vector<WindowHandle> ours;
  WindowHandle home = 0;
  for (const Held& held : held_) {
    ours.push_back(held.window);
    home = Home(held);
    obscured = obscured || (held.obscured && !OverlappedByOurs(held));
  }
  const bool covered = obscured || X11OthersAbove(ours, home);
  DoTop(top_.On(covered ? TopHold::Event::kSettledCovered : TopHold::Event::kSettledClear));
}

void ScreenGuard::DoTop(TopHold::Action action) {
  using A = TopHold::Action;
  switch (action) {
    case A::kHideAndWait:
      top_settle_.start();
      hidden_->Hide();
      form_.update();
      TellPicture();
      break;
    case A::kWaitAgain:
      top_settle_.start();
      break;
    case A::kShow:
      Regained();
      break;
    case A::kStopWaiting:
      top_settle_.stop();
      break;
    case A::kNone:
      break;
  }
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
  hidden_->ShowAgain();
  form_.update();  // the scene may show now
  TellPicture();
}

void ScreenGuard::Harm(Held& held, CoverHold::Event event) {
  held.hold.On(event);
  if (!held.cover) {
    // Unviewable, the form has lost the grab with its place: what asks for keys hides.
    grab_.On(GrabHold::Event::kLost);
    hidden_->Hide();
    TellPicture(event == CoverHold::Event::kDestroyed);
    form_.update();
  }
  if (repair_queued_) return;
  repair_queued_ = true;
  QTimer::singleShot(0, &form_, [this] { Repair(); });
}

void ScreenGuard::LoseGrab() {
  if (!wanted_) return;
  // Once only, and not when the window's own harm ended the grab.
  const bool was_held = grab_.Held();
  if (grab_.On(GrabHold::Event::kLost) == GrabHold::Action::kRecover) {
    if (was_held) Log(UndoLog::Undo::kGrabTaken, false);
    hidden_->Hide();
    form_.update();
    TellPicture();
    if (repair_queued_) return;
    repair_queued_ = true;
    QTimer::singleShot(0, &form_, [this] { Repair(); });
  }
}

void ScreenGuard::Repair() {
  repair_queued_ = false;
  for (Held& held : held_) {
    if (!held.widget || (!held.cover && !wanted_)) continue;
    // A form that only lost the grab is raised where it is before the grab is asked for.
    if (!held.cover && held.hold.state() == CoverHold::State::kInPlace) {
      if (!grab_.Held()) X11MapRaised(held.window);
      continue;
    }
    RepairHeld(held);
  }
  if (wanted_) {
    form_.update();
    TryGrab();
  }
}

void ScreenGuard::RepairHeld(Held& held) {
  if (held.hold.NeededRepair() == CoverHold::Repair::kNone) return;
  // Logged by the worst harm: a destroyed window was unmapped first.
  Log(UndoOf(held.hold.state()), held.cover);
  switch (held.hold.NeededRepair()) {
    case CoverHold::Repair::kNone:
      return;
    case CoverHold::Repair::kRemake:
      held.hold.On(CoverHold::Event::kRepaired);
      RemakeNative(held);
      return;
    case CoverHold::Repair::kReparentHome:
      PutHome(held);
      break;
    case CoverHold::Repair::kMapRaise:
      break;
  }
  held.hold.On(CoverHold::Event::kRepaired);
  if (held.cover) KeepPlaceMoved(held);
  X11MapRaised(held.window);
}

void ScreenGuard::RemakeNative(Held& held) {
  RemakableWidget& widget = *held.widget;
  // A redirected window is still there, and goes now with what is inside it.
  if (!held.cover) TellPicture(true);
  widget.RemakeNative();
  held.window = Native(widget);
  held.obscured = false;
  held.moving_home = false;
  Watch(held);
  PutHome(held);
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
  if (!wanted_ || grab_.Held()) return;
  QWindow* window = form_.windowHandle();
  if (!window || !form_.isVisible()) return;  // taken when the window is shown
  if (!grab_refused_.isValid()) grab_refused_.start();
  // The window's grab only: a widget grab would route every key to this widget, and the
  // password prompt inside the window must get its keys without the grab moving.
  // The server refuses a grab until the window is mapped, or while another client holds
  // one: try again shortly.
  if (window->setKeyboardGrabEnabled(true) && window->setMouseGrabEnabled(true)) {
    grab_refused_.invalidate();
    DoGrab(grab_.On(GrabHold::Event::kTaken));
    return;
  }
  DoGrab(grab_.On(grab_refused_.elapsed() >= kGrabNoticeAfter_ms
                      ? GrabHold::Event::kRefusedLong
                      : GrabHold::Event::kRefused));
}

void ScreenGuard::DoGrab(GrabHold::Action action) {
  using A = GrabHold::Action;
  switch (action) {
    case A::kTry:
      TryGrab();
      break;
    case A::kShowNotice:
      form_.update();
      grab_retry_.start();
      break;
    case A::kRetrySoon:
      grab_retry_.start();
      break;
    case A::kRegained:
      form_.update();  // the notice, if any, goes
      Regained();
      break;
    case A::kRecover:
    case A::kRelease:
    case A::kNone:
      break;
  }
}

void ScreenGuard::Log(UndoLog::Undo undo, bool cover) {
  log_.Note(undo, cover, log_clock_.elapsed());
  if (!log_summary_.isActive()) log_summary_.start();
}

void ScreenGuard::TellPicture(bool window_lost) {
  if (picture_) picture_->FollowGuard(window_lost);
}

}  // namespace vortamis
