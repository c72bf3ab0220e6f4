#pragma once

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QWindow>
#include <cstdint>
#include <memory>

#include "backends/qt/forms/form_windows.h"
#include "backends/qt/forms/window_procedures.h"
#include "backends/qt/x11/x11_embedding.h"
#include "platform/forms.h"

class QPainter;

namespace vortamis {

class PictureBoxWindow;
class TerminationSignal;

// What a picture box shows: the picture at its own size from the top-left corner, never
// scaled, cut at the box's edges, black where the box is larger.
void PaintPictureBox(QPainter& painter, const QImage& picture, QSize box_px);

// The picture box: a native window of its own, a child of its form's window, that can be
// placed into another program's window. Its messages go through its window procedure:
// painting as WM_PAINT, the X11 close request as WM_CLOSE. Once it sits in another
// program's window, that window's end, SIGTERM, or a window that was never there end the
// program: the picture has nowhere left to show.
class QtPictureBox : public NativeControl, private ProcedureWindow {
 public:
  QtPictureBox(FormWindows& windows, WindowProcedures& procedures, QWindow& form_window,
               const ControlSpec& layout, std::int32_t twips_per_pixel_x,
               std::int32_t twips_per_pixel_y);
  ~QtPictureBox() override;

  void SetText(const std::string&) override {}
  std::string Text() const override { return {}; }
  void SetValue(std::int32_t) override {}
  std::int32_t Value() const override { return 0; }
  void SetForeColor(std::int32_t) override {}
  void SetSelStart(std::int32_t) override {}
  std::int32_t SelStart() const override { return 0; }
  void Move(std::int32_t left_twips, std::int32_t top_twips, std::int32_t width_twips,
            std::int32_t height_twips) override;
  WindowHandle Handle() const override { return handle_; }

  // From the native window and its X events.
  void Paint();
  bool OnX11Event(const X11Event& event);

 private:
  std::int32_t OwnProcedure(std::uint32_t message, std::int32_t w_param,
                            std::int32_t l_param) override;
  WindowHandle SetParentWindow(WindowHandle new_parent) override;
  RECT ClientRect() const override;

  std::int32_t Deliver(std::uint32_t message);
  void PostCloseRequest();
  void StopWatchingHost();

  FormWindows& windows_;
  WindowProcedures& procedures_;
  QImage picture_;
  std::int32_t twips_per_pixel_x_;
  std::int32_t twips_per_pixel_y_;
  QSize size_px_;
  bool painting_ = false;
  QPointer<QWindow> form_window_;
  WindowHandle form_handle_ = 0;
  WindowHandle parent_ = 0;
  WindowHandle host_handle_ = 0;
  X11CloseAtoms close_atoms_;
  // The other program's window while the box sits in it; it outlives the box's window,
  // which Qt counts among its children.
  std::unique_ptr<QWindow> host_;
  PictureBoxWindow* window_ = nullptr;
  WindowHandle handle_ = 0;
  int own_watch_ = 0;
  int host_watch_ = 0;
  std::unique_ptr<TerminationSignal> termination_;
};

// The picture box of a form of the Qt runtime.
std::unique_ptr<NativeControl> CreateQtPictureBox(FormWindows& windows,
                                                  WindowProcedures& procedures,
                                                  NativeWindow& parent, const ControlSpec& layout,
                                                  std::int32_t twips_per_pixel_x,
                                                  std::int32_t twips_per_pixel_y);

}  // namespace vortamis
