#pragma once

#include <QPointer>
#include <QWindow>
#include <memory>
#include <string>

#include "forms/form_widget.h"
#include "platform/directx/backend.h"
#include "platform/handles.h"
#include "termination_signal.h"
#include "x11/x11_embedding.h"

namespace vortamis {

// A lock held by one process of the user at a time, without waiting.
class MusicLock {
 public:
  // Takes the lock on `path`; false when another holder has it or the file will not open.
  bool Take(const std::string& path);
  ~MusicLock();
  bool Held() const { return fd_ >= 0; }

  // The user's own lock file, in $XDG_RUNTIME_DIR, else in /tmp.
  static std::string DefaultPath();

 private:
  int fd_ = -1;
};

// The music system of an instance that may not play: it has no sound device.
class SilentMusic : public MusicSystem {
 public:
  std::unique_ptr<DirectSoundBackend> DirectSoundCreate(const std::string& guid) override;
  std::unique_ptr<DirectMusicLoaderBackend> DirectMusicLoaderCreate() override;
  std::unique_ptr<DirectMusicPerformanceBackend> DirectMusicPerformanceCreate() override;
};

// XScreenSaver's window that the saver draws into: the form's window lives inside it,
// follows its size, and the run ends on SIGTERM or when the window goes.
class HackHost {
 public:
  // The target's events come through `router`, which must outlive the host.
  HackHost(WindowHandle target, X11EventRouter& router);
  ~HackHost();
  HackHost(const HackHost&) = delete;
  HackHost& operator=(const HackHost&) = delete;

  WindowHandle Target() const { return target_; }
  // Puts the form's window into the target window, at its size.
  void Embed(FormWidget& form);
  // Called from the event pump: passes a pending end on to the form as its stop request.
  void Poll();
  bool EndRequested() const { return end_requested_; }
  // Stops catching SIGTERM; true when it asked the run to end.
  bool ReleaseTermination() { return termination_.Release(); }
  bool OnX11Event(const X11Event& event);

 private:
  void RequestEnd();

  WindowHandle target_;
  std::unique_ptr<QWindow> host_;
  QPointer<FormWidget> form_;
  WindowHandle form_handle_ = 0;
  bool end_requested_ = false;
  X11EventRouter& router_;
  int target_watch_ = 0;
  int form_watch_ = 0;
  TerminationSignal termination_;
};

}  // namespace vortamis
