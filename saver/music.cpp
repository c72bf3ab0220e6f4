#include "saver/saver_form.h"

#include "config/settings_store.h"
#include "platform/error.h"

namespace vortamis {
namespace {

constexpr std::int32_t kDefaultPort = -1;
constexpr std::int32_t kChannelGroups = 80;

}  // namespace

// Every step is tried whatever failed before it; only a failure up to the sound device
// stops the set-up, so a bad music file never costs the run.
void SaverForm::StartMusic() {
  SkippedErrors steps;
  SettingsStore settings(Runtime().Settings());
  steps.Run([&] {
    MusicOn = PlayMeansOn(settings.ReadSetting(kSettingsSection, kPlayKey, "True")) ? kTrue : kFalse;
  });
  if (MusicOn == kFalse) return;
  steps.Run([&] { Primary.DrawText(0, 40, "Initializing Sounds...", false); });
  steps.Run([&] { DSound = dx->DirectSoundCreate(""); });
  if (steps.Any()) {
    MusicOn = kFalse;
    return;
  }
  steps.Run([&] { DSound.SetCooperativeLevel(hWnd(), DSSCL_PRIORITY); });
  steps.Run([&] { Loader = dx->DirectMusicLoaderCreate(); });
  steps.Run([&] { Perf = dx->DirectMusicPerformanceCreate(); });
  steps.Run([&] { Perf.Init(nullptr, 0); });
  steps.Run([&] { Perf.SetPort(kDefaultPort, kChannelGroups); });
  steps.Run([&] { Loader.SetSearchDirectory(""); });
  steps.Run([&] { Perf.SetMasterAutoDownload(true); });
  steps.Run([&] { Primary.DrawText(0, 60, "Loading Music File...", false); });
  std::string path;
  steps.Run([&] {
    path = BoundToPathLimit(
        settings.ReadSetting(kSettingsSection, kMusicFileKey,
                             Runtime().ProgramFolder() + Runtime().PathSeparator() + "Rider.mid"),
        Runtime().MaxPathBytes());
  });
  steps.Run([&] { Primary.DrawText(0, 80, path, false); });
  steps.Run([&] { Segment = Loader.LoadSegment(path); });
  steps.Run([&] { Segment.SetStandardMidiFile(); });
  // A segment plays once from its start unless told otherwise, which it never is.
  steps.Run([&] { SegState = Perf.PlaySegment(Segment, 0, 0); });
  MusicOn = kTrue;
}

}  // namespace vortamis
