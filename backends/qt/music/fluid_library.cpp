#include "music/fluid_library.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <utility>

namespace vortamis {
namespace {

// Nothing is logged: the run goes on silent, whatever the sound system says.
void DiscardLog(int, const char*, void*) {}
void DiscardAlsaError(const char*, int, const char*, int, const char*, ...) {}

template <typename Function>
bool Resolve(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

}  // namespace

// Kept mapped once loaded (RTLD_NODELETE): the sound libraries it pulls in are not all
// made to be unloaded, and a run loads it at most once.
FluidLibrary::FluidLibrary(const std::string& soname)
    : handle_(dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
  if (!handle_) return;
  bool resolved = true;
#define VORTAMIS_FLUID_RESOLVE(name) resolved = Resolve(handle_, #name, name) && resolved;
  VORTAMIS_FLUID_FUNCTIONS(VORTAMIS_FLUID_RESOLVE)
#undef VORTAMIS_FLUID_RESOLVE
  if (!resolved) {
    dlclose(std::exchange(handle_, nullptr));
    return;
  }
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
    fluid_set_log_function(level, DiscardLog, nullptr);
  }
  // ALSA comes with FluidSynth where FluidSynth was built with it; a lookup in the
  // library's own dependencies finds it.
  decltype(&snd_lib_error_set_handler) set_alsa_handler = nullptr;
  if (Resolve(handle_, "snd_lib_error_set_handler", set_alsa_handler)) {
    set_alsa_handler(DiscardAlsaError);
  }
}

FluidLibrary::~FluidLibrary() {
  if (handle_) dlclose(handle_);
}

}  // namespace vortamis
