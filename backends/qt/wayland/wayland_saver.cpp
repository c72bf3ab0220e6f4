#include "backends/qt/wayland/wayland_saver.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>

#include "backends/qt/forms/form_windows.h"
#include "backends/qt/runtime/qt_os.h"

namespace vortamis {
namespace {

ScreenHold HoldOf(const WaylandStart& start) {
  switch (start.kind) {
    case WaylandRunKind::kSessionLock: return ScreenHold::kSessionLock;
    case WaylandRunKind::kFullscreenWindow: return ScreenHold::kFullscreenWindow;
    default:
      return start.password_set ? ScreenHold::kLayerShellHoldingInput : ScreenHold::kLayerShell;
  }
}

// The offscreen platform only lays out and paints the widgets; raising windows and holding
// the input are our surfaces' work, so its notices that it cannot are nothing to tell.
void DropOffscreenNotices(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  const QString line = qFormatLogMessage(type, context, message) + QLatin1Char('\n');
  std::fputs(line.toLocal8Bit().constData(), stderr);
}

}  // namespace

void WaylandSaver::KeepQtOffScreen() {
  // Qt's own Wayland windows could not hold the screen; its X windows would go to XWayland,
  // under our surfaces.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(DropOffscreenNotices);
}

WaylandSaver::WaylandSaver(WaylandStart& start, QtRuntime& runtime)
    : runtime_(runtime),
      display_(*start.connection, HoldOf(start), runtime.Windows(),
               [&runtime] { return runtime.LinuxOs().CursorHidden(); }) {
  runtime.UseDisplay(display_);
  runtime.LinuxOs().SetInputHeldByCompositor();
  runtime.LinuxOs().SetPasswordAcceptedListener([this] { display_.AllowUnlock(); });
}

// The runtime outlives the saver: it must not call into a display that is gone.
WaylandSaver::~WaylandSaver() { runtime_.LinuxOs().SetPasswordAcceptedListener(nullptr); }

}  // namespace vortamis
