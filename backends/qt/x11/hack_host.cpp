#include "x11/hack_host.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/error.h"

namespace vortamis {
namespace {

// DSERR_NODRIVER, as FluidMusic raises when no audio output opens.
constexpr std::int32_t kNoDriver = static_cast<std::int32_t>(0x88780078u);

}  // namespace

class HackEventFilter : public QAbstractNativeEventFilter {
 public:
  explicit HackEventFilter(HackHost& host) : host_(host) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~HackEventFilter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
  bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr*) override {
    if (event_type == "xcb_generic_event_t") host_.OnX11Event(message);
    return false;
  }

 private:
  HackHost& host_;
};

bool MusicLock::Take(const std::string& path) {
  if (fd_ >= 0) return true;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

MusicLock::~MusicLock() {
  if (fd_ >= 0) close(fd_);  // the lock goes with its last descriptor
}

std::string MusicLock::DefaultPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string folder = runtime && *runtime ? runtime : "/tmp";
  return folder + "/vortamis-music-" + std::to_string(getuid()) + ".lock";
}

std::unique_ptr<DirectSoundBackend> SilentMusic::DirectSoundCreate(const std::string&) {
  throw PlatformError(kNoDriver, "Another instance plays the music");
}

std::unique_ptr<DirectMusicLoaderBackend> SilentMusic::DirectMusicLoaderCreate() {
  throw PlatformError(kNoDriver, "Another instance plays the music");
}

std::unique_ptr<DirectMusicPerformanceBackend> SilentMusic::DirectMusicPerformanceCreate() {
  throw PlatformError(kNoDriver, "Another instance plays the music");
}

HackHost::HackHost(WindowHandle target)
    : target_(target),
      close_atoms_(X11InternCloseAtoms()),
      filter_(std::make_unique<HackEventFilter>(*this)),
      termination_([this] { RequestEnd(); }) {
  host_.reset(QWindow::fromWinId(target_));
  if (!X11WatchStructure(target_)) RequestEnd();
}

HackHost::~HackHost() {
  filter_.reset();
  // The form's window is the form's: it must not go with the foreign window's wrapper.
  if (form_ && form_->windowHandle()) form_->windowHandle()->setParent(nullptr);
}

void HackHost::Embed(FormWidget& form) {
  form_ = &form;
  form_handle_ = form.Handle();
  form.SetEmbedded();
  if (QWindow* window = form.windowHandle()) window->setParent(host_.get());
  const auto size = X11WindowSize(target_);
  if (!size) {
    RequestEnd();
    return;
  }
  form.setGeometry(0, 0, size->width, size->height);
}

void HackHost::OnX11Event(const void* xcb_event) {
  const X11Notice notice = ReadX11Event(xcb_event, close_atoms_);
  if (notice.kind == X11Notice::Kind::kDestroyed &&
      (notice.window == target_ || (form_handle_ != 0 && notice.window == form_handle_))) {
    RequestEnd();
  }
  if (notice.kind == X11Notice::Kind::kResized && notice.window == target_ && form_ &&
      notice.size.width > 0 && notice.size.height > 0) {
    form_->setGeometry(0, 0, notice.size.width, notice.size.height);
  }
}

void HackHost::RequestEnd() { end_requested_ = true; }

void HackHost::Poll() {
  if (end_requested_ && form_) form_->RequestStop();
}

}  // namespace vortamis
