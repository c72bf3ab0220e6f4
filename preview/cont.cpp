/*
 * Shows the still picture inside a host window whose handle comes on the command line. Form_Load
 * hooks the picture box, sizes it to the host's client area and makes it a child of that window.
 * From then on the box's messages reach PreviewWndProc, which forwards them to the procedure saved
 * in module_.OldWndProc until WM_CLOSE ends the preview.
 */
#include "preview/cont.h"

#include "platform/number.h"

namespace vortamis {
namespace {

WindowSpec ContSpec() {
  WindowSpec layout;
  layout.caption = "Form2";
  layout.scale = FormScale::kTwips;
  layout.border = false;
  layout.in_taskbar = false;
  layout.left_twips = 3825;
  layout.top_twips = 1590;
  layout.width_twips = 4680;
  layout.height_twips = 3195;
  return layout;
}

ControlSpec Picture1Spec(const RgbPicture& still_picture) {
  ControlSpec layout;
  layout.kind = ControlKind::kPictureBox;
  layout.name = "Picture1";
  layout.left_twips = 360;
  layout.top_twips = 240;
  layout.width_twips = 2295;
  layout.height_twips = 1575;
  layout.black_background = true;
  layout.picture = &still_picture;
  return layout;
}

}  // namespace

Cont::Cont(FormsRuntime& runtime, Module1& module, const RgbPicture& still_picture)
    : Form(runtime, ContSpec()), Picture1(Picture1Spec(still_picture)), module_(module) {
  AddControl(Picture1);
}

void Cont::Form_Load() {
  OsFunctions& os = module_.Os();
  HookPreviewWindow(Picture1.hWnd());

  const std::string arguments = Runtime().CommandLine();
  // The handle is the number after a two-character switch: "/p 1234" leaves " 1234". Two
  // characters or fewer leave an empty text.
  const std::int32_t host = ToInt32(ReadNumber(arguments.size() > 2 ? arguments.substr(2) : ""));
  const auto host_window = static_cast<WindowHandle>(static_cast<std::intptr_t>(host));

  RECT client{};
  os.GetClientRect(host_window, client);
  const ScreenMetrics screen = Runtime().Screen();
  // Move takes twips, so client pixels are scaled up: 152 pixels at 15 twips each give 2280.
  const double width = static_cast<double>(client.Right - client.Left) * screen.twips_per_pixel_x;
  const double height = static_cast<double>(client.Bottom - client.Top) * screen.twips_per_pixel_y;
  Picture1.Move(0, 0, ToInt32(width), ToInt32(height));
  os.SetParent(Picture1.hWnd(), host_window);
}

void Cont::Form_Unload(std::int16_t& /*cancel*/) {}

void Cont::HookPreviewWindow(WindowHandle window) {
  OsFunctions& os = module_.Os();
  const std::int32_t procedure = os.RegisterWindowProcedure(
      [this](WindowHandle hwnd, std::uint32_t message, std::int32_t w_param, std::int32_t l_param) {
        return PreviewWndProc(hwnd, message, w_param, l_param);
      });
  module_.OldWndProc = os.SetWindowLongA(window, GWL_WNDPROC, procedure);
}

std::int32_t Cont::PreviewWndProc(WindowHandle window, std::uint32_t message,
                                  std::int32_t w_param, std::int32_t l_param) {
  // Messages can arrive before SetWindowLongA has returned the old procedure; there is nothing to
  // forward to yet.
  if (module_.OldWndProc == 0) return 0;
  if (message == WM_CLOSE) {
    // The box goes back to this form before Unload, undoing the SetParent of Form_Load.
    module_.Os().SetParent(Picture1.hWnd(), hWnd());
    Unload();
    return 0;
  }
  return module_.Os().CallWindowProcA(module_.OldWndProc, window, message, w_param, l_param);
}

}  // namespace vortamis
