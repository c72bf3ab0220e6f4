#include "wayland/run_choice.h"

namespace vortamis {

WaylandRunKind ChooseWaylandRun(const ScreenHoldOffer& offer, bool password_set) {
  // The overlay asks for no password yet: a protected run stays Qt's for now.
  if (offer.layer_shell && !password_set) return WaylandRunKind::kLayerShell;
  if (offer.layer_shell) return WaylandRunKind::kQtWindow;
  return password_set ? WaylandRunKind::kRefuse : WaylandRunKind::kQtWindow;
}

}  // namespace vortamis
