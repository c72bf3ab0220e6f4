#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "backends/qt/x11/x11_event_router.h"
#include "platform/handles.h"

class QPainter;
class QScreen;

namespace vortamis {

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
// in every run, the saver window only while protected.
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
  bool InputHeld() const { return grab_held_; }
  // Covering the screen black: protected, and the input or the top not held.
  bool Guarding() const { return wanted_ && (!grab_held_ || top_lost_); }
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
    int watch = 0;
  };

  void Hold(RemakableWidget& widget, bool cover, const QRect& area);
  void Release(QWidget& widget);
  void WatchRoots();
  Held* Find(WindowHandle window);
  void OnEvent(WindowHandle window, const X11Event& event);
  void OnRootEvent(const X11Event& event);
  bool Ours(WindowHandle window) const;
  // Acted on once Qt has finished with the event that told of the change.
  void QueueCheck();
  void Check();
  void KeepCovering();
  void KeepPlace(const Held& held);
  void LoseForm(X11Event::Kind kind);
  void RecoverForm();
  void LoseCover(WindowHandle window, X11Event::Kind kind);
  void RemakeNative(Held& held);
  void LoseTop();
  void SettleTop();
  // Monitors may overlap, or one may change under the saver window: a window hidden only
  // where another of ours lies over it has not lost the top. Others above are seen apart.
  bool OverlappedByOurs(const Held& held) const;
  void TellPicture(bool window_lost = false);
  // A child shown while guarding is hidden with the others until the guard ends.
  void ChildShown();
  void HideChildren();
  void ShowHiddenChildren();
  void Regained();

  RemakableWidget& form_;
  X11EventRouter& router_;
  Picture* picture_ = nullptr;
  bool wanted_ = false;
  bool grab_held_ = false;
  bool top_lost_ = false;
  std::vector<Held> held_;
  std::vector<int> root_watches_;
  std::vector<WindowHandle> roots_;
  // While wanted: the grab's retries, how long it has been refused, the notice.
  QTimer grab_retry_;
  QElapsedTimer grab_refused_;
  bool notice_shown_ = false;
  // The top counts as held again only once it has stayed held a while.
  QTimer top_settle_;
  bool check_queued_ = false;
  bool recovery_queued_ = false;
  bool form_lost_ = false;
  bool form_reparented_ = false;
  QPointer<QScreen> covered_screen_;
  // The prompt, hidden while guarding, and the field that had the focus.
  std::vector<QPointer<QWidget>> hidden_children_;
  QPointer<QWidget> focus_before_guard_;
  // Sees the form's children show.
  std::unique_ptr<QObject> child_watch_;
};

}  // namespace vortamis
