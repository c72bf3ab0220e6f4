/*
 * Picks the saver's mode when the form loads and always leaves by the same door. Form_Load reads
 * the switch, hands over to a dialog, the preview, a password change or the full-screen run, and
 * then calls CommonExit once that branch returns.
 */
#include "app/form1.h"

#include <string>

#include "app/switches.h"
#include "platform/number.h"

namespace vortamis {
namespace {

WindowSpec Form1Spec(const RgbPicture* icon) {
  WindowSpec layout;
  layout.icon = icon;
  layout.caption = kStartCaption;
  layout.scale = FormScale::kPixels;
  layout.border = false;
  layout.in_taskbar = false;
  return layout;
}

}  // namespace

Form1::Form1(FormsRuntime& runtime, Module1& module, ModeForms& forms, const RgbPicture* icon)
    : SaverForm(runtime, module, Form1Spec(icon)), forms_(forms) {}

void Form1::Form_Load() {
  const std::string arguments = Runtime().CommandLine();
  const std::string switch_text = ReadSwitch(arguments);

  if (switch_text == "/C") {
    forms_.ShowConfig();
  } else if (switch_text == "/S") {
    // The form starts under kStartCaption, which lacks one blank, so its own title cannot be taken
    // for kRunningCaption here.
    if (module_.CaptionIsFree(kRunningCaption)) {
      SetCaption(kRunningCaption);
      RunFullScreen();
    }
  } else if (switch_text == "/P") {
    forms_.LoadCont();
  } else if (switch_text == "/A") {
    // "/a 1234" leaves " 1234" for ReadNumber, and a bare "/a" leaves an empty string.
    module_.ArgHwnd = ReadNumber(arguments.size() > 2 ? arguments.substr(2) : std::string());
    const std::int32_t owner = ToInt32(module_.ArgHwnd);
    module_.Os().PwdChangePasswordA("SCRSAVE",
                                    static_cast<WindowHandle>(static_cast<std::intptr_t>(owner)),
                                    0, 0);
  } else {
    RunFullScreen();
  }
  CommonExit();
}

void Form1::CommonExit() {
  // ShowCursor returns the new display count: from -1 it takes seven calls to reach 6.
  while (module_.Os().ShowCursor(true) < 6) {
  }
  Unload();
}

}  // namespace vortamis
