#include "saver/saver_form.h"

#include "platform/error.h"
#include "platform/number.h"

namespace vortamis {
namespace {

constexpr double kMargin_px = 20;

}  // namespace

void SaverForm::StopSaver() {
  if (Running == kFalse) return;
  if (!PasswordProtected()) {
    Running = kFalse;
    return;
  }
  // Input keeps arriving while the prompt is open; it must not open a second one.
  if (checking_password_) return;
  checking_password_ = true;
  std::int32_t accepted = 0;
  try {
    accepted = module_.Os().VerifyScreenSavePwd(hWnd());
  } catch (const PlatformError&) {
    accepted = 1;  // no check to be had: the platform's own saver lets the stop through
  }
  checking_password_ = false;
  if (accepted != 0) Running = kFalse;
}

void SaverForm::Form_Click() { StopSaver(); }

void SaverForm::Form_KeyPress(std::int16_t& /*key_ascii*/) { StopSaver(); }

void SaverForm::Form_MouseMove(std::int16_t /*button*/, std::int16_t /*shift*/, float x, float y) {
  if (Running == kFalse) return;
  const bool recentred = x == 320.0f && y == 240.0f;
  const bool no_reference = module_.LastMouseX == 0 && module_.LastMouseY == 0;
  if (!recentred && !no_reference) {
    const double reference_sum = static_cast<double>(module_.LastMouseX + module_.LastMouseY);
    const double sum = static_cast<double>(x) + static_cast<double>(y);
    if (sum + kMargin_px >= reference_sum && sum - kMargin_px <= reference_sum) return;
    StopSaver();
    return;
  }
  module_.LastMouseX = ToInt32(x);
  module_.LastMouseY = ToInt32(y);
}

void SaverForm::Form_QueryUnload(std::int16_t& cancel, std::int16_t /*unload_mode*/) {
  if (Running != kFalse) cancel = kTrue;
}

}  // namespace vortamis
