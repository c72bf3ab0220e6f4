#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "backends/qt/forms/form_windows.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/rgb_picture.h"

namespace vortamis {

// A picture of the system as a Qt image, with its opacity where it has one.
QImage ToQImage(const RgbPicture& picture);

// A label, text box, tick box, push button or image as a child widget of its form's
// window, placed in pixels from the twips of its layout. The form's focus chain follows
// the tab indices of the controls made so far; the lowest one takes the focus.
std::unique_ptr<NativeControl> CreateQtControl(FormWindows& windows, NativeWindow& parent,
                                               const ControlSpec& layout, ControlEvents& events,
                                               std::int32_t twips_per_pixel_x,
                                               std::int32_t twips_per_pixel_y);

// How a form's window looks beyond its caption and size: a tool window with only a
// close box, its icon, and the dialog's own background instead of black.
Qt::WindowFlags FormWindowFlags(const WindowSpec& layout);
void ApplyFormLook(QWidget& form, const WindowSpec& layout);
// True when the form paints the platform's window colour rather than black.
bool HasDialogLook(const WindowSpec& layout);

}  // namespace vortamis
