#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "backends/qt/lock/cover_hold.h"
#include "backends/qt/lock/grab_hold.h"
#include "backends/qt/lock/top_hold.h"
#include "backends/qt/lock/undo_log.h"
#include "backends/qt/x11/x11_event_router.h"
#include "platform/handles.h"

class QPainter;
class QScreen;

namespace vortamis {

class HiddenChildren;

// A window whose native X window can be made anew, as one that another client destroyed
// must be.
class RemakableWidget : public QWidget {
 public:
  using QWidget::QWidget;
  // Qt still holds the id of the X window that is gone; the widget gets a new one.
  void RemakeNative() {
    hide();
    destroy(true, true);
    create();
  }
};

// While the saver runs protected, its window holds the screen and the input: it shows only
// black (after a while with a line saying why) until it holds the keyboard and the pointer,
// and whatever another client does to it or to a monitor's cover — unmaps, destroys, moves,
// reparents or restacks it, maps a window over it, takes the grab — is undone at once.
// While the top cannot be held, the window stays black and what it holds (the prompt) is
// hidden. Events a client sent about these windows are not believed. The covers are held
// in every run, the saver window only while protected. While protected, the windows live
// inside the Composite overlay window where there is one, and each undo is logged.
class ScreenGuard {
 public:
  // What shows the picture past Qt, which must follow the guard: told when guarding begins
  // or ends, and (`window_lost`) when the native window is gone with every X window inside
  // it, before a new one replaces it.
  class Picture {
   public:
    virtual void FollowGuard(bool window_lost) = 0;

   protected:
    ~Picture() = default;
  };

  ScreenGuard(RemakableWidget& form, X11EventRouter& router);
  ~ScreenGuard();
  ScreenGuard(const ScreenGuard&) = delete;
  ScreenGuard& operator=(const ScreenGuard&) = delete;

  // Protected or not: the grab, the holding of the saver window, the black screen.
  void SetWanted(bool wanted);
  bool Wanted() const { return wanted_; }
  bool InputHeld() const { return grab_.Held(); }
  // Covering the screen black: protected, and the input or the top not held.
  bool Guarding() const { return wanted_ && (!grab_.Held() || top_.Lost()); }
  void SetPicture(Picture* picture);
  // A cover of another monitor, to be held over `area` until it is removed.
  void AddCover(RemakableWidget& cover, const QRect& area);
  void RemoveCover(QWidget& cover);

  // The window was shown: the grab may be taken now.
  void TryGrab();
  // Black, and after a while the line that says why.
  void Paint(QPainter& painter, const QRect& area) const;

 private:
  struct Held {
    QPointer<RemakableWidget> widget;
    WindowHandle window = 0;
    QRect area;  // for a cover: where it must stay
    bool cover = false;
    bool obscured = false;
    // Our own reparent into its home window unmaps and maps it: no harm to repair.
    bool moving_home = false;
    CoverHold hold;
    int watch = 0;
  };
  // A window whose children are watched: other clients' windows mapped or restacked there.
  struct Parent {
    WindowHandle window = 0;
    int watch = 0;
  };

  void Hold(RemakableWidget& widget, bool cover, const QRect& area);
  void Release(QWidget& widget);
  void Watch(Held& held);
  void WatchParents();
  void UnwatchParents();
  void TakeOverlay();
  void ReleaseOverlay();
  // Where a held window must be a child: the overlay window while protected where the
  // server has one and no compositing manager runs, the root otherwise.
  WindowHandle Home(const Held& held) const;
  void PutHome(Held& held);
  Held* Find(WindowHandle window);
  void OnEvent(WindowHandle window, const X11Event& event);
  void OnParentEvent(const X11Event& event);
  bool Ours(WindowHandle window) const;
  // One look at the stack per burst of events, and at most one per short while.
  void QueueCheck();
  void Check();
  // Asked now and then: whether a compositing manager came or went, and whether another
  // client redirected one of the windows.
  void Probe();
  void KeepCovering();
  // Puts a cover back where it must be; true when it was elsewhere.
  bool KeepPlaceMoved(const Held& held);
  void Harm(Held& held, CoverHold::Event event);
  void LoseGrab();
  void Repair();
  void RepairHeld(Held& held);
  void RemakeNative(Held& held);
  void Covered();
  void SettleTop();
  void DoTop(TopHold::Action action);
  void DoGrab(GrabHold::Action action);
  void Log(UndoLog::Undo undo, bool cover);
  // Monitors may overlap, or one may change under the saver window: a window hidden only
  // where another of ours lies over it has not lost the top. Others above are seen apart.
  bool OverlappedByOurs(const Held& held) const;
  void TellPicture(bool window_lost = false);
  void Regained();

  RemakableWidget& form_;
  X11EventRouter& router_;
  Picture* picture_ = nullptr;
  bool wanted_ = false;
  GrabHold grab_;
  TopHold top_;
  std::vector<Held> held_;
  std::vector<Parent> parents_;
  WindowHandle overlay_ = 0;
  // A compositing manager draws the screen: the windows stay among the root's children.
  bool compositor_ = false;
  // The root of the form's window as the probe last asked it: a window keeps its root, so it
  // is asked again only for a window made anew.
  WindowHandle probed_window_ = 0;
  WindowHandle probed_root_ = 0;
  std::uint32_t compositor_selection_ = 0;  // the root's _NET_WM_CM_Sn atom
  // While wanted: the grab's retries, how long it has been refused.
  QTimer grab_retry_;
  QElapsedTimer grab_refused_;
  // The top counts as held again only once it has stayed held a while.
  QTimer top_settle_;
  QTimer check_;
  QElapsedTimer last_check_;
  bool repair_queued_ = false;
  // No event tells of a redirect: the windows are asked now and then.
  QTimer probe_;
  UndoLog log_;
  QElapsedTimer log_clock_;
  QTimer log_summary_;
  QPointer<QScreen> covered_screen_;
  // The prompt, hidden while guarding.
  std::unique_ptr<HiddenChildren> hidden_;
};

}  // namespace vortamis
