#include "backends/qt/wayland/run_choice.h"

namespace vortamis {

WaylandRunKind ChooseWaylandRun(const ScreenHoldOffer& offer, bool password_set) {
  if (password_set) {
    if (offer.session_lock) return WaylandRunKind::kSessionLock;
    // Overlay surfaces alone leave the keyboard to whichever program takes it next.
    return offer.layer_shell && offer.input_inhibitor ? WaylandRunKind::kLayerShell
                                                      : WaylandRunKind::kRefuse;
  }
  if (offer.layer_shell) return WaylandRunKind::kLayerShell;
  return offer.windows ? WaylandRunKind::kFullscreenWindow : WaylandRunKind::kQtWindow;
}

}  // namespace vortamis
