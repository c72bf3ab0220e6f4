#pragma once

#include <QEvent>
#include <QPointF>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "backends/qt/forms/form_widget.h"
#include "backends/qt/wayland/pointer_cursor.h"
#include "backends/qt/wayland/seat_input.h"
#include "backends/qt/wayland/wayland_connection.h"

struct wl_surface;

namespace vortamis {

class OutputCover;
class PromptOverlay;
class ScenePresenter;

// The seats' keys, pointer moves and clicks over our covers, given to the exclusive form
// as the Qt events its window would have had on X (so they meet the same stop rules), or
// to the password prompt where the pointer lies over it. The pointer is placed against the
// picture's output, so one resting on another output or on a bar is beyond the picture.
class WaylandInput {
 public:
  // `cover_of` finds our cover of a surface; `cursor_hidden` tells whether the program
  // hides the pointer.
  WaylandInput(const WaylandGlobals& globals, const ScenePresenter& presenter,
               std::function<const OutputCover*(wl_surface*)> cover_of,
               std::function<bool()> cursor_hidden);
  ~WaylandInput();
  WaylandInput(const WaylandInput&) = delete;
  WaylandInput& operator=(const WaylandInput&) = delete;

  void AddSeat(const WaylandGlobal& global);
  void ReleaseSeats() { seats_.clear(); }
  // The form that gets the input (null: none takes it now) and its prompt.
  void SetForm(FormWidget* form, const PromptOverlay* prompt);
  // The cover's surface went: the pointer is on none of ours until it enters again.
  void Dropped(const OutputCover& cover);
  // The picture's output changed: the pointer's place is given anew against it.
  void PostPointerMove();
  // The prompt shows or went: the cursor follows it.
  void FollowCursor();
  // Input went to the form or its prompt since the last ClearPosted.
  bool Posted() const { return posted_; }
  void ClearPosted() { posted_ = false; }

 private:
  void PointerAt(wl_surface* surface, QPointF position);
  void Button(bool pressed);
  bool OverPrompt() const;
  void PostToPrompt(QEvent::Type type, Qt::MouseButtons buttons);
  void PostToForm(QEvent* event);

  const WaylandGlobals& globals_;
  const ScenePresenter& presenter_;
  std::function<const OutputCover*(wl_surface*)> cover_of_;
  std::function<bool()> cursor_hidden_;
  PointerCursor cursor_;
  std::vector<std::unique_ptr<SeatInput>> seats_;
  QPointer<FormWidget> form_;
  const PromptOverlay* prompt_ = nullptr;
  bool posted_ = false;
  // The pointer: the cover it is on and where (as told, in the surface's units, and in the
  // cover's pixels), a place not yet given to the form, its buttons.
  const OutputCover* pointer_cover_ = nullptr;
  QPointF pointer_position_;
  QPointF pointer_px_;
  bool pointer_move_due_ = false;
  Qt::MouseButtons pointer_buttons_;
  bool pressed_on_prompt_ = false;
};

}  // namespace vortamis
