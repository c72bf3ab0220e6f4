#include "backends/qt/wayland/wayland_input.h"

#include <wayland-client.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "backends/qt/picture/picture_fit.h"
#include "backends/qt/wayland/output_cover.h"
#include "backends/qt/wayland/prompt_overlay.h"
#include "backends/qt/wayland/protocol_versions.h"
#include "backends/qt/wayland/scene_presenter.h"

namespace vortamis {

WaylandInput::WaylandInput(const WaylandGlobals& globals, const ScenePresenter& presenter,
                           std::function<const OutputCover*(wl_surface*)> cover_of,
                           std::function<bool()> cursor_hidden)
    : globals_(globals),
      presenter_(presenter),
      cover_of_(std::move(cover_of)),
      cursor_hidden_(std::move(cursor_hidden)),
      cursor_(globals) {}

WaylandInput::~WaylandInput() = default;

void WaylandInput::AddSeat(const WaylandGlobal& global) {
  auto* seat = static_cast<wl_seat*>(
      globals_.connection.Bind(global, wl_seat_interface, wayland_versions::kSeat));
  SeatEvents events;
  events.pointer_entered = [this](wl_pointer* pointer, std::uint32_t serial,
                                  wl_surface* surface, QPointF position) {
    cursor_.Entered(pointer, serial);
    FollowCursor();
    PointerAt(surface, position);
  };
  events.pointer_moved = [this](wl_surface* surface, QPointF position) {
    PointerAt(surface, position);
  };
  events.pointer_left = [this] {
    cursor_.Left();
    pointer_cover_ = nullptr;
  };
  events.button = [this](bool pressed) { Button(pressed); };
  events.key_pressed = [this](int qt_key, char32_t character) {
    const QString text = character != 0 ? QString::fromUcs4(&character, 1) : QString();
    PostToForm(new QKeyEvent(QEvent::KeyPress, qt_key, Qt::NoModifier, text));
  };
  seats_.push_back(std::make_unique<SeatInput>(seat, std::move(events)));
}

void WaylandInput::SetForm(FormWidget* form, const PromptOverlay* prompt) {
  form_ = form;
  prompt_ = prompt;
}

void WaylandInput::Dropped(const OutputCover& cover) {
  if (&cover == pointer_cover_) pointer_cover_ = nullptr;
}

void WaylandInput::PointerAt(wl_surface* surface, QPointF position) {
  const OutputCover* cover = cover_of_(surface);
  pointer_cover_ = cover;
  pointer_position_ = position;
  if (cover) pointer_px_ = position * cover->Scale();
  if (OverPrompt()) {
    PostToPrompt(QEvent::MouseMove, pointer_buttons_);
    return;
  }
  pointer_move_due_ = true;
  PostPointerMove();
}

void WaylandInput::PostPointerMove() {
  // Until the picture's output is known there is nothing to place the pointer against: the
  // place it entered at waits, and is the first position once there is.
  const OutputCover* picture_cover = presenter_.Cover();
  if (!pointer_move_due_ || !pointer_cover_ || !picture_cover ||
      picture_cover->Size().isEmpty() || !form_) {
    return;
  }
  pointer_move_due_ = false;
  // Placed where it is relative to the picture's output: off it, so beyond its edges.
  const QPointF on_picture_output =
      (pointer_position_ + QPointF(pointer_cover_->Position() - picture_cover->Position())) *
      picture_cover->Scale();
  const QPointF picture_px =
      PictureFit(presenter_.PictureSize(), picture_cover->Size())
          .WindowToPicture(on_picture_output);
  PostToForm(new QMouseEvent(QEvent::MouseMove, picture_px, picture_px, Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier));
}

void WaylandInput::Button(bool pressed) {
  const Qt::MouseButtons before = pointer_buttons_;
  pointer_buttons_ = pressed ? Qt::LeftButton : Qt::NoButton;
  // A press on the prompt is the prompt's until it is let go, wherever that is.
  if (OverPrompt() || (!pressed && before != Qt::NoButton && pressed_on_prompt_)) {
    pressed_on_prompt_ = pressed;
    PostToPrompt(pressed ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, pointer_buttons_);
    return;
  }
  pressed_on_prompt_ = false;
  if (pressed) return;  // a click is a stop request once the button is let go
  PostToForm(new QMouseEvent(QEvent::MouseButtonRelease, QPointF(), QPointF(), Qt::LeftButton,
                             Qt::NoButton, Qt::NoModifier));
}

bool WaylandInput::OverPrompt() const {
  return prompt_ && prompt_->Shown() && pointer_cover_ && pointer_cover_ == presenter_.Cover() &&
         prompt_->Rect().contains(pointer_px_.toPoint());
}

void WaylandInput::PostToPrompt(QEvent::Type type, Qt::MouseButtons buttons) {
  if (!prompt_) return;
  posted_ = true;
  prompt_->Post(type, pointer_px_, buttons);
}

void WaylandInput::PostToForm(QEvent* event) {
  if (!form_) {
    delete event;
    return;
  }
  posted_ = true;
  // Keys go where the form's focus is: the password prompt's field while it is open.
  QWidget* target = form_;
  if (event->type() == QEvent::KeyPress) {
    if (QWidget* focus = form_->focusWidget(); focus && focus->isVisible()) target = focus;
  }
  QCoreApplication::postEvent(target, event);
}

void WaylandInput::FollowCursor() {
  cursor_.Show((prompt_ && prompt_->Shown()) || !(cursor_hidden_ && cursor_hidden_()));
}

}  // namespace vortamis
