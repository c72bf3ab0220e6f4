#pragma once

#include <fluidsynth.h>

#include <string>

namespace vortamis {

// The FluidSynth functions the music uses, in one list.
#define VORTAMIS_FLUID_FUNCTIONS(X)                                                             \
  X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_get_type)                     \
  X(fluid_settings_setint) X(fluid_settings_setnum) X(fluid_settings_setstr)                    \
  X(fluid_settings_getnum) X(fluid_settings_dupstr)                                              \
  X(fluid_free) X(fluid_set_log_function) X(fluid_is_soundfont) X(new_fluid_synth)              \
  X(delete_fluid_synth) X(fluid_synth_sfload) X(fluid_synth_sfunload) X(fluid_synth_sfcount)    \
  X(fluid_synth_write_s16) X(fluid_synth_get_active_voice_count)                                \
  X(fluid_synth_count_midi_channels) X(new_fluid_audio_driver) X(delete_fluid_audio_driver)     \
  X(new_fluid_player) X(delete_fluid_player) X(fluid_player_set_loop) X(fluid_player_add_mem)   \
  X(fluid_player_play) X(fluid_player_get_status) X(fluid_player_get_current_tick)              \
  X(fluid_player_get_total_ticks) X(fluid_synth_cc) X(fluid_synth_all_notes_off)                \
  X(fluid_synth_all_sounds_off) X(new_fluid_defsfloader) X(fluid_sfloader_set_callbacks)          \
  X(fluid_synth_add_sfloader)

// FluidSynth, loaded when the music is set up rather than with the program: it and the
// libraries only it needs (sound servers' clients, SDL2, libsndfile, ...) cost a run
// without music memory for nothing.
class FluidLibrary {
 public:
  // Loads the library of that name and its functions. Unless `own_log`, its messages and
  // ALSA's are discarded from the load on: the program says itself why a tune is silent.
  FluidLibrary(const std::string& soname, bool own_log);
  ~FluidLibrary();
  FluidLibrary(const FluidLibrary&) = delete;
  FluidLibrary& operator=(const FluidLibrary&) = delete;

  // False when the library or one of its functions is missing: then none may be called.
  bool Loaded() const { return handle_ != nullptr; }
  // Why it did not load, in words for the user; empty once loaded.
  const std::string& Failure() const { return failure_; }

#define VORTAMIS_FLUID_MEMBER(name) decltype(&::name) name = nullptr;
  VORTAMIS_FLUID_FUNCTIONS(VORTAMIS_FLUID_MEMBER)
#undef VORTAMIS_FLUID_MEMBER

 private:
  void* handle_ = nullptr;
  std::string failure_;
};

}  // namespace vortamis
