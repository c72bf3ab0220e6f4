#include "backends/qt/wayland/wayland_start.h"

#include "app/switches.h"
#include "backends/qt/password/password_store.h"
#include "backends/qt/settings/user_folder.h"
#include "backends/qt/x11/display_check.h"

namespace vortamis {
namespace {

bool PasswordSet() {
  return PasswordStore(UserFilesFolder()).CurrentState() != PasswordStore::State::kNone;
}

}  // namespace

std::optional<WaylandStart> ChooseWaylandStart(const std::vector<std::string>& arguments) {
  const std::string switch_text = ReadSwitch(CommandLineOf(arguments));
  if (!StartsFullScreenRun(switch_text)) return std::nullopt;
  const std::string platform = RequestedQtPlatform(arguments);
  if (!platform.empty() && platform.rfind("wayland", 0) != 0) return std::nullopt;
  WaylandStart start;
  start.connection = WaylandConnection::Open();
  if (!start.connection) return std::nullopt;
  const ScreenHoldOffer offer{start.connection->Offers("zwlr_layer_shell_v1"),
                              start.connection->Offers("zwlr_input_inhibit_manager_v1"),
                              start.connection->Offers("ext_session_lock_manager_v1"),
                              start.connection->Offers("xdg_wm_base")};
  start.password_set = PasswordSet();
  start.kind = ChooseWaylandRun(offer, start.password_set);
  // The caption search of the single-instance rule finds no Wayland surfaces.
  if (start.Native() && switch_text == "/S") {
    start.first_instance = start.instance_lock.Take(InstanceLock::SessionPath());
  }
  return start;
}

}  // namespace vortamis
