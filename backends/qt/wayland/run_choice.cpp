/*
 * Picks the way to hold the screen, strongest first; with a password set, the choice falls to
 * refusal rather than to a window.
 */
#include "backends/qt/wayland/run_choice.h"

namespace vortamis {

WaylandRunKind ChooseWaylandRun(const ScreenHoldOffer& offer, bool password_set) {
  if (password_set && offer.session_lock) return WaylandRunKind::kSessionLock;
  if (offer.layer_shell) return WaylandRunKind::kLayerShell;
  if (password_set) return WaylandRunKind::kRefuse;
  return offer.windows ? WaylandRunKind::kFullscreenWindow : WaylandRunKind::kQtWindow;
}

}  // namespace vortamis
