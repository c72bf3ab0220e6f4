#pragma once

#include <fluidsynth.h>

#include <chrono>
#include <future>
#include <memory>

namespace vortamis {

class FluidLibrary;
struct FluidOutput;

// An audio driver opened and closed with a bound on each: a sound server that stops
// answering holds up neither a run's start nor its end for long. What a driver's thread
// renders from (the settings, the synthesizer, its players and SoundFont) must stay for the
// rest of the process once either is left behind. A healthy server opens a stream in tens of
// milliseconds, but may hold the close of one for as long as its sink's latency (a null
// sink's is 2 s): a close left behind then ends by itself.
inline constexpr std::chrono::milliseconds kOutputOpenLimit{2000};
inline constexpr std::chrono::milliseconds kOutputStopLimit{1000};

// OpenDriver for kOutputOpenLimit at most. When it takes longer, raises and sets
// `left_behind`: the attempt goes on with `settings` and `synth`, and closes what it opens
// late.
fluid_audio_driver_t* OpenDriverWithin(const std::shared_ptr<const FluidLibrary>& library,
                                       fluid_settings_t* settings, fluid_synth_t* synth,
                                       const FluidOutput& output, bool& left_behind);
// Closes `driver` within kOutputStopLimit; false when its thread was left behind, stuck.
bool StopDriverWithin(const FluidLibrary& fluid, fluid_audio_driver_t* driver);
// Closes `driver`, then deletes `synth` and `settings`, on a thread of its own; returns at
// once, with what tells when they are closed. For an output opened only to learn that one
// opens.
std::shared_future<void> CloseInBackground(std::shared_ptr<const FluidLibrary> library,
                                           fluid_settings_t* settings, fluid_synth_t* synth,
                                           fluid_audio_driver_t* driver);

}  // namespace vortamis
