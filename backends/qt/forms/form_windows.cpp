/*
 * Looks forms up in the handle map, by key or by a walk over the window titles; when several share
 * a caption, the one with the lowest handle is returned.
 */
#include "backends/qt/forms/form_windows.h"

#include <QString>

#include "backends/qt/forms/form_widget.h"

namespace vortamis {

FormWidget* FormWindows::Find(WindowHandle handle) const {
  const auto found = widgets_.find(handle);
  return found == widgets_.end() ? nullptr : found->second;
}

WindowHandle FormWindows::FindByCaption(const std::string& caption) const {
  const QString wanted = QString::fromStdString(caption);
  for (const auto& [handle, widget] : widgets_) {
    if (widget->windowTitle().compare(wanted, Qt::CaseInsensitive) == 0) return handle;
  }
  return 0;
}

}  // namespace vortamis
