#include "backends/qt/lock/lock.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/form1.h"
#include "app/switches.h"
#include "backends/qt/lock/lock_messages.h"
#include "backends/qt/lock/lock_start.h"
#include "backends/qt/lock/lock_window.h"
#include "backends/qt/lock/lock_x11.h"
#include "backends/qt/lock/prompt_host.h"
#include "backends/qt/lock/scene_process.h"
#include "backends/qt/lock/screen_guard.h"
#include "backends/qt/password/password_dialogs.h"
#include "backends/qt/password/password_store.h"
#include "backends/qt/password/wrong_password_delay.h"
#include "backends/qt/settings/user_folder.h"
#include "backends/qt/x11/x11_holding.h"
#include "backends/qt/x11/x11_put_pixels.h"
#include "backends/qt/x11/x11_window_list.h"
#include "backends/qt/x11/x11_windows.h"

namespace vortamis {
namespace {

// A key or click forwarded to the scene that brings no question for the password in this
// time: the scene hangs, and the lock asks itself.
constexpr int kUnansweredStop_ms = 1000;
// How long the scene's process may take to end once its run is over.
constexpr int kSceneEnd_ms = 1000;
// A crashed scene is started again this many times; after that the screen stays black.
constexpr int kSceneRestarts = 3;
constexpr int kSceneRestartDelay_ms = 200;
constexpr int kNoticeCheck_ms = 300;
constexpr QSize kNoticeSize{1600, 40};

QRect PrimaryArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  QRect area = screen ? screen->geometry() : QRect();
  area = area.intersected(X11RootArea());
  return area.isEmpty() ? X11RootArea() : area;
}

class Lock : private ScreenGuard::Picture {
 public:
  Lock(std::vector<std::string> argv, const char* caption)
      : window_(QString::fromUtf8(caption),
                {[this](QEvent& event) { OnInput(event); }, [this] { OnNativeWindowMade(); },
                 [this] { QueueRefit(); }}),
        guard_(window_, router_),
        scene_(std::move(argv)) {
    unanswered_.setSingleShot(true);
    unanswered_.setInterval(kUnansweredStop_ms);
    QObject::connect(&unanswered_, &QTimer::timeout, &window_, [this] { AskAndEnd(); });
    notice_.setInterval(kNoticeCheck_ms);
    QObject::connect(&notice_, &QTimer::timeout, &window_, [this] { FollowNotice(); });
  }

  int Run() {
    scene_area_ = PrimaryArea();
    place_watch_ = router_.Watch(Native(), [this](const X11Event& event) {
      if (event.kind == X11Event::Kind::kConfigured ||
          event.kind == X11Event::Kind::kReparented || event.kind == X11Event::Kind::kMapped) {
        QueueRefit();
      }
      return false;
    });
    window_.show();
    X11Sync();
    X11TakeFocus(Native());
    guard_.SetWanted(true);
    guard_.SetPicture(this);
    guard_.TryGrab();
    CoverOtherScreens();
    StartScene();
    FollowGuard(false);
    FollowScreens();
    return QApplication::exec();
  }

 private:
  WindowHandle Native() const { return static_cast<WindowHandle>(window_.winId()); }

  // The scene and the prompt show only while the guard holds the top and the input.
  void FollowGuard(bool window_lost) override {
    if (window_lost) scene_window_ = 0;  // went with the lock's window
    const bool shown = !guard_.Guarding() && !ending_;
    X11ShowWindow(scene_window_, shown);
    if (prompt_) prompt_->setVisible(shown);
    FollowNotice();
  }

  void QueueRefit() {
    if (refit_queued_) return;
    refit_queued_ = true;
    QTimer::singleShot(0, &window_, [this] { Refit(); });
  }

  // A screen's pointer must not be kept past the signal that told of it: the next RandR
  // change may delete it before a queued call would run. So each change only queues one
  // fresh look at the screens as they are then.
  void FollowScreens() {
    const auto changed = [this] { QueueScreensChanged(); };
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &window_, changed);
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &window_, changed);
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, &window_, changed);
    WatchScreenGeometries();
  }

  void QueueScreensChanged() {
    // Queued: while the signal runs, a screen that goes is still in the list.
    QTimer::singleShot(0, &window_, [this] {
      WatchScreenGeometries();
      QueueRefit();
      CoverOtherScreens();
    });
  }

  void WatchScreenGeometries() {
    screen_watch_ = std::make_unique<QObject>();  // the old watches go with the old object
    for (QScreen* screen : QGuiApplication::screens()) {
      QObject::connect(screen, &QScreen::geometryChanged, screen_watch_.get(),
                       [this] { QueueRefit(); });
    }
  }

  // The monitors changed: the lock still covers the whole root, the scene the primary.
  void Refit() {
    refit_queued_ = false;
    if (ending_) return;
    const QRect root = X11RootArea();
    // The server's word: Qt's idea of the place misses a move by a reparent.
    if (!root.isEmpty() && X11WindowArea(Native()) != root) {
      std::fputs("vortamis: another client moved or resized the lock's window: put back\n",
                 stderr);
      window_.setGeometry(root);
      X11KeepPlace(Native(), root.x(), root.y(), root.width(), root.height());
      window_.raise();
    }
    const QRect area = PrimaryArea();
    if (area == scene_area_) return;
    scene_area_ = area;
    X11PlaceWindow(scene_window_, scene_area_);
  }

  // Each other X screen of the display (a root of its own) gets a black window of the same
  // kind, which the guard holds as a cover.
  void CoverOtherScreens() {
    for (const auto& cover : covers_) guard_.RemoveCover(*cover);
    for (auto& cover : covers_) cover.release()->deleteLater();
    covers_.clear();
    if (ending_) return;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return;
    std::vector<QScreen*> covered;
    for (QScreen* screen : QGuiApplication::screens()) {
      const bool same_root = primary->virtualSiblings().contains(screen);
      const bool done = std::any_of(covered.begin(), covered.end(), [&](const QScreen* other) {
        return other->virtualSiblings().contains(screen);
      });
      if (same_root || done) continue;
      covered.push_back(screen);
      const QRect area = screen->virtualGeometry();
      auto cover = std::make_unique<LockWindow>(
          QString(), LockWindow::Hooks{[this](QEvent& event) { OnInput(event); }, {}, {}},
          screen, area);
      cover->show();
      guard_.AddCover(*cover, area);
      covers_.push_back(std::move(cover));
    }
  }

  void StartScene() {
    scene_notifier_.reset();
    if (scene_window_ == 0) {
      scene_window_ = X11MakeBlackChild(Native(), scene_area_);
      X11ShowWindow(scene_window_, !guard_.Guarding());
    }
    if (scene_window_ == 0 || !scene_.Start(scene_window_)) {
      std::fputs("vortamis: the scene could not be started; the screen stays black\n", stderr);
      return;
    }
    scene_waiting_ = false;
    scene_notifier_ = std::make_unique<QSocketNotifier>(scene_.Socket(), QSocketNotifier::Read);
    QObject::connect(scene_notifier_.get(), &QSocketNotifier::activated, &window_,
                     [this] { OnSceneMessages(); });
    // Where the pointer rests is the scene's first position, as when its window appears.
    const QPoint at = QCursor::pos() - scene_area_.topLeft();
    LockMessage move;
    move.kind = LockMessage::Kind::kMove;
    move.x = at.x();
    move.y = at.y();
    SendLockMessage(scene_.Socket(), move);
  }

  void OnSceneMessages() {
    bool gone = false;
    while (const std::optional<LockMessage> message =
               ReceiveLockMessage(scene_.Socket(), false, gone)) {
      if (message->kind != LockMessage::Kind::kVerify) continue;
      unanswered_.stop();
      scene_waiting_ = true;
      // Asked once Qt has left the notifier: the prompt waits in an event loop of its own.
      QTimer::singleShot(0, &window_, [this] { AnswerScene(); });
    }
    if (gone) SceneEnded();
  }

  void SceneEnded() {
    scene_notifier_.reset();
    scene_.Reap();
    if (ending_) return;
    if (restarts_left_ <= 0) {
      std::fputs("vortamis: the scene ended again; the screen stays black until the password\n",
                 stderr);
      return;
    }
    --restarts_left_;
    std::fputs("vortamis: the scene's process ended: started again\n", stderr);
    QTimer::singleShot(kSceneRestartDelay_ms, &window_, [this] {
      if (!ending_ && !scene_.Running()) StartScene();
    });
  }

  // The guard made the lock's window anew: the scene's window went with the old one.
  void OnNativeWindowMade() {
    if (place_watch_ != 0) router_.Rewatch(place_watch_, Native());
    scene_window_ = 0;
    scene_notifier_.reset();
    scene_.End(0);
    if (ending_) return;
    QTimer::singleShot(0, &window_, [this] {
      if (!ending_ && !scene_.Running()) StartScene();
    });
  }

  void OnInput(QEvent& event) {
    if (ending_) return;
    if (prompt_) {
      // Typed at the prompt, or a click on its buttons; nothing reaches the scene while it
      // is open.
      if (event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease) {
        QWidget* target = prompt_->focusWidget();
        QCoreApplication::sendEvent(target ? target : prompt_.get(), &event);
      } else if (event.type() == QEvent::MouseButtonPress ||
                 event.type() == QEvent::MouseButtonRelease) {
        ClickOnPrompt(static_cast<const QMouseEvent&>(event));
      }
      return;
    }
    LockMessage message;
    bool stop_request = false;
    switch (event.type()) {
      case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        message.kind = LockMessage::Kind::kKey;
        message.key = key.key();
        message.modifiers = static_cast<std::uint32_t>(key.modifiers());
        message.text = key.text().toStdString();
        stop_request = !key.text().isEmpty();
        break;
      }
      case QEvent::MouseButtonRelease:
        message.kind = LockMessage::Kind::kClick;
        stop_request = true;
        break;
      case QEvent::MouseMove: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        const QPoint at = mouse.globalPosition().toPoint() - scene_area_.topLeft();
        message.kind = LockMessage::Kind::kMove;
        message.x = at.x();
        message.y = at.y();
        message.buttons = static_cast<std::uint32_t>(mouse.buttons());
        message.modifiers = static_cast<std::uint32_t>(mouse.modifiers());
        break;
      }
      default:
        return;
    }
    if (scene_.Running()) SendLockMessage(scene_.Socket(), message);
    if (stop_request && !unanswered_.isActive()) {
      // With no scene to ask, the lock asks at once.
      unanswered_.start(scene_.Running() ? kUnansweredStop_ms : 0);
    }
  }

  // The grab sends every click to the lock's window: one over the prompt goes to the
  // prompt's control beneath it.
  void ClickOnPrompt(const QMouseEvent& click) {
    const QPointF global = click.globalPosition();
    const QPoint in_host = prompt_->mapFromGlobal(global.toPoint());
    QWidget* target = prompt_->childAt(in_host);
    if (!target) return;
    QMouseEvent copy(click.type(), target->mapFromGlobal(global), global, click.button(),
                     click.buttons(), click.modifiers());
    QCoreApplication::sendEvent(target, &copy);
  }

  bool AskPassword() {
    if (prompt_) return false;
    prompt_ = std::make_unique<PromptHost>(Native(), scene_area_);
    prompt_->setVisible(!guard_.Guarding());
    const bool accepted = VerifyPassword(store_, delay_, prompt_.get());
    prompt_.reset();
    return accepted;
  }

  // The scene asked: the prompt opens, unless one is open already, whose answer it gets.
  void AnswerScene() {
    if (ending_ || prompt_) return;
    if (AskPassword()) {
      End();
    } else {
      TellSceneRefused();
    }
  }

  // A stop request the scene did not ask about.
  void AskAndEnd() {
    if (ending_ || prompt_) return;
    if (AskPassword()) {
      End();
    } else {
      TellSceneRefused();
    }
  }

  void TellSceneRefused() {
    if (!scene_waiting_) return;
    scene_waiting_ = false;
    LockMessage answer;
    answer.kind = LockMessage::Kind::kAnswer;
    if (scene_.Running()) SendLockMessage(scene_.Socket(), answer);
  }

  // The password was given: the screen and the caption go first, then the scene may end.
  void End() {
    ending_ = true;
    if (scene_.Running()) {
      LockMessage answer;
      answer.kind = LockMessage::Kind::kAnswer;
      answer.accepted = true;
      SendLockMessage(scene_.Socket(), answer);
    }
    guard_.SetPicture(nullptr);
    guard_.SetWanted(false);
    for (const auto& cover : covers_) guard_.RemoveCover(*cover);
    covers_.clear();
    window_.setWindowTitle(QString());
    window_.hide();
    X11Sync();
    scene_notifier_.reset();
    scene_.End(kSceneEnd_ms);
    QCoreApplication::exit(0);
  }

  // While another client holds the input, a line says so after a while (the guard decides
  // when); drawn straight to the window, whose pixels the server keeps black otherwise.
  // Looked at on a timer only while the input is not held: a held run wakes for nothing.
  void FollowNotice() {
    if (ending_ || guard_.InputHeld()) {
      notice_.stop();
      if (notice_drawn_ && !ending_) X11SetBlackBackground(Native());
      notice_drawn_ = false;
      return;
    }
    if (!notice_.isActive()) notice_.start();
    const QRect all = window_.rect();
    const QPoint origin = all.center() - QPoint(kNoticeSize.width() / 2, kNoticeSize.height() / 2);
    QImage line(kNoticeSize, QImage::Format_RGB32);
    {
      QPainter painter(&line);
      painter.translate(-origin);
      guard_.Paint(painter, QRect(origin, kNoticeSize));
    }
    X11PutPixels(Native(), reinterpret_cast<const std::uint32_t*>(line.constBits()),
                 line.width(), line.height(), static_cast<int>(line.bytesPerLine()), origin.x(),
                 origin.y());
    X11Flush();
    notice_drawn_ = true;
  }

  X11EventRouter router_;
  PasswordStore store_{UserFilesFolder()};
  WrongPasswordDelay delay_;
  LockWindow window_;
  ScreenGuard guard_;
  std::vector<std::unique_ptr<LockWindow>> covers_;
  SceneProcess scene_;
  std::unique_ptr<QSocketNotifier> scene_notifier_;
  WindowHandle scene_window_ = 0;
  QRect scene_area_;
  int restarts_left_ = kSceneRestarts;
  QTimer unanswered_;
  QTimer notice_;
  bool notice_drawn_ = false;
  bool refit_queued_ = false;
  int place_watch_ = 0;
  std::unique_ptr<PromptHost> prompt_;
  // The context of the watches on the screens' geometry, made anew at each screen change.
  std::unique_ptr<QObject> screen_watch_;
  bool ending_ = false;
  // The scene asked for the password and waits for the answer.
  bool scene_waiting_ = false;
};

}  // namespace

int RunLock(int argc, char** argv) {
  HardenLockProcess();
  std::vector<std::string> whole(argv, argv + argc);
  const bool single_instance =
      ReadSwitch(CommandLineOf(std::vector<std::string>(whole.begin() + 1, whole.end()))) == "/S";
  QApplication application(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // Another lock holds the screen: as the run itself would, this one ends at once.
  if (single_instance && X11FindTopLevel(kRunningCaption) != 0) return 0;
  Lock lock(std::move(whole), single_instance ? kRunningCaption : kStartCaption);
  return lock.Run();
}

}  // namespace vortamis
