#pragma once

#include <QPointer>
#include <QWindow>
#include <memory>

#include "backends/qt/forms/form_widget.h"
#include "backends/qt/process/termination_signal.h"
#include "backends/qt/x11/x11_embedding.h"
#include "platform/handles.h"

namespace vortamis {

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
  FormWidget* Form() const { return form_; }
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
