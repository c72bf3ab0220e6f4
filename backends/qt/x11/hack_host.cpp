#include "x11/hack_host.h"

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

HackHost::HackHost(WindowHandle target, X11EventRouter& router)
    : target_(target),
      router_(router),
      target_watch_(router.Watch(target, [this](const X11Event& event) {
        return OnX11Event(event);
      })),
      termination_([this] { RequestEnd(); }) {
  host_.reset(QWindow::fromWinId(target_));
  if (!X11WatchStructure(target_)) RequestEnd();
}

HackHost::~HackHost() {
  router_.Unwatch(target_watch_);
  router_.Unwatch(form_watch_);
  // The form's window is the form's: it must not go with the foreign window's wrapper.
  if (form_ && form_->windowHandle()) form_->windowHandle()->setParent(nullptr);
}

void HackHost::Embed(FormWidget& form) {
  form_ = &form;
  form_handle_ = form.Handle();
  router_.Unwatch(form_watch_);
  form_watch_ = router_.Watch(form_handle_, [this](const X11Event& event) {
    return OnX11Event(event);
  });
  form.SetEmbedded();
  if (QWindow* window = form.windowHandle()) window->setParent(host_.get());
  const auto size = X11WindowSize(target_);
  if (!size) {
    RequestEnd();
    return;
  }
  form.setGeometry(0, 0, size->width, size->height);
}

bool HackHost::OnX11Event(const X11Event& event) {
  if (event.kind == X11Event::Kind::kDestroyed &&
      (event.window == target_ || (form_handle_ != 0 && event.window == form_handle_))) {
    RequestEnd();
  }
  // An empty size is passed over, so the form keeps its last geometry.
  if (event.kind == X11Event::Kind::kConfigured && event.window == target_ && form_ &&
      event.width > 0 && event.height > 0) {
    form_->setGeometry(0, 0, event.width, event.height);
  }
  return false;
}

void HackHost::RequestEnd() { end_requested_ = true; }

// The flag is never cleared, so each call repeats the request while the form lives.
void HackHost::Poll() {
  if (end_requested_ && form_) form_->RequestStop();
}

}  // namespace vortamis
