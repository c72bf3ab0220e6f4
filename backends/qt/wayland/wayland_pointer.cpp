// The pointer over the WaylandDisplay's surfaces: its moves and buttons go to the form, or
// to the password prompt where it lies over the prompt; its cursor shows only while the
// prompt does, unless the program shows it.
#include <wayland-client.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "backends/qt/picture/picture_fit.h"
#include "backends/qt/wayland/wayland_display.h"

namespace vortamis {

void WaylandDisplay::PointerAt(wl_surface* surface, QPointF position) {
  const Cover* cover = CoverOf(surface);
  pointer_cover_ = cover;
  pointer_position_ = position;
  if (cover) pointer_px_ = position * cover->scale;
  if (OverPrompt()) {
    PostToPrompt(QEvent::MouseMove, pointer_buttons_);
    return;
  }
  pointer_move_due_ = true;
  PostPointerMove();
}

void WaylandDisplay::PostPointerMove() {
  // Until the picture's output is known there is nothing to place the pointer against: the
  // place it entered at waits, and is the first position once there is.
  if (!pointer_move_due_ || !pointer_cover_ || !picture_cover_ ||
      picture_cover_->size.isEmpty() || !exclusive_ || !mode_set_) {
    return;
  }
  pointer_move_due_ = false;
  // Placed where it is relative to the picture's output: off it, so beyond its edges.
  const QPointF on_picture_output =
      (pointer_position_ + QPointF(pointer_cover_->position - picture_cover_->position)) *
      picture_cover_->scale;
  const QPointF picture_px =
      PictureFit(picture_.size(), picture_cover_->size).WindowToPicture(on_picture_output);
  PostToForm(new QMouseEvent(QEvent::MouseMove, picture_px, picture_px, Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier));
}

void WaylandDisplay::Button(bool pressed) {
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

bool WaylandDisplay::OverPrompt() const {
  return prompt_ && prompt_->Shown() && pointer_cover_ && pointer_cover_ == picture_cover_ &&
         prompt_->Rect().contains(pointer_px_.toPoint());
}

void WaylandDisplay::PostToPrompt(QEvent::Type type, Qt::MouseButtons buttons) {
  if (!prompt_) return;
  input_posted_ = true;
  prompt_->Post(type, pointer_px_, buttons);
}

void WaylandDisplay::FollowCursor() {
  cursor_.Show((prompt_ && prompt_->Shown()) || !(cursor_hidden_ && cursor_hidden_()));
}

}  // namespace vortamis
