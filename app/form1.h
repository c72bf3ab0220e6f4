#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/directx/directx7.h"
#include "platform/forms.h"
#include "system/module1.h"

namespace vortamis {

// The forms that the dispatch hands over to.
class ModeForms {
 public:
  virtual void ShowConfig() = 0;
  virtual void LoadCont() = 0;

 protected:
  ~ModeForms() = default;
};

inline constexpr const char* kStartCaption = "ScreenSaver Main Form";
inline constexpr const char* kRunningCaption = "Screen Saver Main Form";

// The saver window: the mode dispatch in its load event, and the full-screen run.
class Form1 : public Form {
 public:
  // `icon`, when given, is the window's icon and must outlive the form.
  Form1(FormsRuntime& runtime, Module1& module, ModeForms& forms,
        const RgbPicture* icon = nullptr);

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
  // Where every mode ends: the cursor shown again and the form unloaded.
  void CommonExit();
  void RenderFrame();
  void DzesVortami();
  void MoveVortami();
  void ZiimeeVortami(const LocalTime& clock);

 protected:
  void Form_Load() override;
  void Form_Click() override;
  void Form_KeyPress(std::int16_t& key_ascii) override;
  void Form_MouseMove(std::int16_t button, std::int16_t shift, float x, float y) override;
  void Form_QueryUnload(std::int16_t& cancel, std::int16_t unload_mode) override;

 private:
  void RunFullScreen();
  void SetUpDisplay();
  void PrepareCanvas();
  void StartMusic();
  void StopSaver();
  bool MoveIsDue(std::int32_t tick) const;
  // The first tick at which the picture can change by itself: the next move or the clock's
  // next second, the clock read at `clock_tick`.
  std::int32_t NextChangeTick(std::int32_t clock_tick, const LocalTime& clock) const;

  Module1& module_;
  ModeForms& forms_;
  bool checking_password_ = false;
};

}  // namespace vortamis
