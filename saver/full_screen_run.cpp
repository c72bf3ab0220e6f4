/*
 * Carries out a full-screen run from start to end. RunFullScreen brings the window to the front,
 * reads the password setting and platform and creates DirectDraw; SetUpDisplay then switches the
 * mode and builds the surfaces, and PrepareCanvas draws the web before the frame loop starts. The
 * surfaces are members, so these steps must keep their order. An error in the set-up or the loop
 * skips what is left of both but still reaches the closing steps.
 */
#include "saver/saver_form.h"

#include "platform/directx/pixels.h"
#include "platform/error.h"
#include "platform/number.h"
#include "saver/web.h"

namespace vortamis {
namespace {

constexpr std::int32_t kExclusiveFullScreen = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX;

// A number too large for 16 bits is still a value other than 0: the password stays in use
// rather than the run failing before it has hidden anything.
std::int16_t ReadUsePassword(const std::string& text) {
  const double value = ReadNumber(text);
  try {
    return ToInt16(value);
  } catch (const PlatformError&) {
    return 1;
  }
}

}  // namespace

// Meaningful only once RunFullScreen has stored UsePassword and called ReadPlatformId. It is asked
// again at the end, so both must stay unchanged during the run for the two system calls to pair
// up.
bool SaverForm::PasswordProtected() const {
  return module_.PlatformId != static_cast<std::int32_t>(VER_PLATFORM_WIN32_NT) &&
         module_.UsePassword != 0;
}

void SaverForm::RunFullScreen() {
  OsFunctions& os = module_.Os();
  os.SetWindowPos(hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  module_.UsePassword = ReadUsePassword(
      module_.GetRegValue(HKEY_CURRENT_USER, "Control Panel\\Desktop", "ScreenSaveUsePassword"));
  module_.ReadPlatformId();
  // ShowCursor returns a display count that falls by one per call: from 0 it takes six calls to
  // reach -6 and leave the loop.
  while (os.ShowCursor(false) >= -5) {
  }
  if (PasswordProtected()) {
    std::int32_t zero = 0;
    os.SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, &zero, 0);
  }
  Show();
  const ScreenMetrics screen = Runtime().Screen();
  Move(0, 0, screen.width_twips, screen.height_twips);

  SkippedErrors creation;
  creation.Run([&] { dx = std::make_unique<DirectX7>(Runtime().CreateDirectX()); });
  creation.Run([&] {
    // This step runs even when the first one failed, so dx may be null.
    if (!dx) throw PlatformError(error_number::kObjectNotSet, "No DirectX");
    dd = dx->DirectDrawCreate("");
  });

  try {
    if (creation.Any()) {
      Runtime().MsgBox("Can't initialize DirectX. You must have DirectX 7 or above istalled.",
                       "DirectX missing", MB_ICONINFORMATION);
    } else {
      SetUpDisplay();
      PrepareCanvas();
      // The start position has to follow PrepareCanvas, which sets SpiderX to 0 and would
      // overwrite the -15.
      SpiderX = -15;
      SpiderY = 0;
      SwingStep = 1;
      FrameNo = 0;
      SkippedErrors music;
      music.Run([&] { StartMusic(); });

      Running = kTrue;
      // Nothing in the loop's own lines clears Running: RenderFrame or a handler run by DoEvents
      // has to, or an error breaks out.
      while (Running != kFalse) {
        RenderFrame();
        Runtime().DoEvents();
      }
      dd.RestoreDisplayMode();
      dd.SetCooperativeLevel(hWnd(), DDSCL_NORMAL);
    }
  } catch (...) {
    // The error exit, for any error (an allocation or a toolkit failure too): the display
    // mode returns when the DirectDraw object is released.
  }

  Running = kFalse;
  if (PasswordProtected()) {
    std::int32_t scratch = 0;
    os.SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, &scratch, 0);
  }
}

void SaverForm::SetUpDisplay() {
  // Exclusive access comes first, because the flipping primary surface created below needs it.
  dd.SetCooperativeLevel(hWnd(), kExclusiveFullScreen);
  dd.SetDisplayMode(640, 480, 16, 0, 0);

  ddsdPrimary.lFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  ddsdPrimary.ddsCaps.lCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  ddsdPrimary.lBackBufferCount = 1;
  Primary = dd.CreateSurface(ddsdPrimary);

  Primary.SetForeColor(kBlack);
  Primary.SetFillColor(kBlack);
  Primary.DrawBox(0, 0, 640, 480);
  Primary.SetForeColor(kWhite);
  Primary.DrawText(0, 0, "Loading Screen Saver...", false);

  DDSCAPS2 back_caps;
  back_caps.lCaps = DDSCAPS_BACKBUFFER;
  BackBuffer = Primary.GetAttachedSurface(back_caps);
  BackBuffer.GetSurfaceDesc(ddsdBack);

  ddsdCanvas.lFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  ddsdCanvas.ddsCaps.lCaps = DDSCAPS_OFFSCREENPLAIN;
  ddsdCanvas.lWidth = 640;
  ddsdCanvas.lHeight = 480;
  Canvas = dd.CreateSurface(ddsdCanvas);
}

void SaverForm::PrepareCanvas() {
  SpiderX = 0;
  SpiderY = 0;
  Canvas.SetFillColor(kBlack);
  Canvas.SetForeColor(kBlack);
  Canvas.DrawBox(0, 0, 640, 480);
  Canvas.SetForeColor(kWhite);
  // Progress goes straight to the visible surface, 20 pixels below the first line; StartMusic
  // continues at 40, 60 and 80.
  Primary.DrawText(0, 20, "DirectDraw Initialized...", false);

  DrawWeb(Canvas, SpiderX, SpiderY, FrameNo);
}

}  // namespace vortamis
