#pragma once

#include <fluidsynth.h>

#include <chrono>
#include <memory>

namespace vortamis {

class FluidLibrary;
struct FluidOutput;

// An audio driver opened and closed with a bound on each: a sound server that stops
// answering holds up neither a run's start nor its end for long. What a driver's thread
// renders from (the settings, the synthesizer, its players and SoundFont) must stay for the
// rest of the process once either is left behind.
inline constexpr std::chrono::milliseconds kOutputOpenLimit{1000};
inline constexpr std::chrono::milliseconds kOutputStopLimit{500};

// OpenDriver for kOutputOpenLimit at most. When it takes longer, raises and sets
// `left_behind`: the attempt goes on with `settings` and `synth`, and closes what it opens
// late.
fluid_audio_driver_t* OpenDriverWithin(const std::shared_ptr<const FluidLibrary>& library,
                                       fluid_settings_t* settings, fluid_synth_t* synth,
                                       const FluidOutput& output, bool& left_behind);
// Closes `driver` within kOutputStopLimit; false when its thread was left behind, stuck.
bool StopDriverWithin(const FluidLibrary& fluid, fluid_audio_driver_t* driver);

}  // namespace vortamis
