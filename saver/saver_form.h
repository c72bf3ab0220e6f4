#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "platform/directx/directx7.h"
#include "platform/forms.h"
#include "system/module1.h"

namespace vortamis {

// The saver window's full-screen run: its DirectX and music objects, the scene it draws
// and the stop requests that end it. Form1 adds the mode dispatch that starts it.
class SaverForm : public Form {
 public:
  // The DirectX objects of a run; they go with the form.
  std::unique_ptr<DirectX7> dx;
  DirectDraw7 dd;
  DDSURFACEDESC2 ddsdPrimary;
  DDSURFACEDESC2 ddsdBack;
  DDSURFACEDESC2 ddsdCanvas;
  DirectDrawSurface7 Primary;
  DirectDrawSurface7 BackBuffer;
  DirectDrawSurface7 Canvas;

  std::int16_t Running = kFalse;
  std::int16_t SpiderX = 0;
  std::int16_t SpiderY = 0;
  std::int16_t SwingStep = 0;
  std::int16_t FrameNo = 0;
  std::optional<std::int32_t> LastMoveTick;  // empty until the first move

  // The music of a run; nothing stops or releases it before the form goes.
  std::int16_t MusicOn = kFalse;
  DirectSound DSound;
  DirectMusicLoader Loader;
  DirectMusicPerformance Perf;
  DirectMusicSegment Segment;
  DirectMusicSegmentState SegState;

  bool PasswordProtected() const;
  void RenderFrame();
  void DzesVortami();
  void MoveVortami();
  void ZiimeeVortami(const LocalTime& clock);

 protected:
  SaverForm(FormsRuntime& runtime, Module1& module, WindowSpec layout)
      : Form(runtime, std::move(layout)), module_(module) {}

  void RunFullScreen();

  void Form_Click() override;
  void Form_KeyPress(std::int16_t& key_ascii) override;
  void Form_MouseMove(std::int16_t button, std::int16_t shift, float x, float y) override;
  void Form_QueryUnload(std::int16_t& cancel, std::int16_t unload_mode) override;

  Module1& module_;

 private:
  void SetUpDisplay();
  void PrepareCanvas();
  void StartMusic();
  void StopSaver();
  bool MoveIsDue(std::int32_t tick) const;
  // The first tick at which the picture can change by itself: the next move or the clock's
  // next second, the clock read at `clock_tick`.
  std::int32_t NextChangeTick(std::int32_t clock_tick, const LocalTime& clock) const;

  bool checking_password_ = false;
};

}  // namespace vortamis
