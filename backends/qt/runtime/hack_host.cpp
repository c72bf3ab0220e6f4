#include "backends/qt/runtime/hack_host.h"

namespace vortamis {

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
  if (event.kind == X11Event::Kind::kConfigured && event.window == target_ && form_ &&
      event.width > 0 && event.height > 0) {
    form_->setGeometry(0, 0, event.width, event.height);
  }
  return false;
}

void HackHost::RequestEnd() { end_requested_ = true; }

void HackHost::Poll() {
  if (end_requested_ && form_) form_->RequestStop();
}

}  // namespace vortamis
