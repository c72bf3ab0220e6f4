#include "backends/qt/music/fluid_library.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <utility>

namespace vortamis {
namespace {

// The libraries' own lines, kept off the terminal.
void DiscardLog(int, const char*, void*) {}
void DiscardAlsaError(const char*, int, const char*, int, const char*, ...) {}
void DiscardGlibMessage(const char*, int, const char*, void*) {}

// GLib's g_log_set_handler, declared here without GLib's headers: libinstpatch, which
// reads SoundFonts for FluidSynth, reports damaged ones through GLib, without a domain.
using GlibLogHandler = void (*)(const char* domain, int level, const char* message, void* data);
using SetGlibLogHandler = unsigned (*)(const char* domain, int levels, GlibLogHandler handler,
                                       void* data);
// Critical, warning, message, info and debug; never the fatal error level.
constexpr int kGlibNonFatalLevels = 0xF8;
constexpr const char* kGlibDomains[] = {nullptr, "libInstPatch"};

template <typename Function>
bool Resolve(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

std::string LoadFailure(const std::string& soname) {
  const char* error = dlerror();
  const std::string detail = error ? error : "";
  if (detail.find("No such file") != std::string::npos) {
    return "the FluidSynth library " + soname + " is not installed: install FluidSynth";
  }
  return "the FluidSynth library " + soname + " cannot be loaded: " + detail;
}

}  // namespace

// Kept mapped once loaded (RTLD_NODELETE): the sound libraries it pulls in are not all
// made to be unloaded, and a run loads it at most once.
FluidLibrary::FluidLibrary(const std::string& soname, bool own_log)
    : handle_(dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
  if (!handle_) {
    failure_ = LoadFailure(soname);
    return;
  }
  std::string missing;
#define VORTAMIS_FLUID_RESOLVE(name) \
  if (!Resolve(handle_, #name, name) && missing.empty()) missing = #name;
  VORTAMIS_FLUID_FUNCTIONS(VORTAMIS_FLUID_RESOLVE)
#undef VORTAMIS_FLUID_RESOLVE
  if (!missing.empty()) {
    dlclose(std::exchange(handle_, nullptr));
    failure_ = "the library " + soname + " is not a FluidSynth this program can use (it lacks " +
               missing + "): install FluidSynth 2";
    return;
  }
  if (own_log) return;
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
    fluid_set_log_function(level, DiscardLog, nullptr);
  }
  // ALSA comes with FluidSynth where FluidSynth was built with it; a lookup in the
  // library's own dependencies finds it.
  decltype(&snd_lib_error_set_handler) set_alsa_handler = nullptr;
  if (Resolve(handle_, "snd_lib_error_set_handler", set_alsa_handler)) {
    set_alsa_handler(DiscardAlsaError);
  }
  SetGlibLogHandler set_glib_handler = nullptr;
  if (Resolve(handle_, "g_log_set_handler", set_glib_handler)) {
    for (const char* domain : kGlibDomains) {
      set_glib_handler(domain, kGlibNonFatalLevels, DiscardGlibMessage, nullptr);
    }
  }
}

FluidLibrary::~FluidLibrary() {
  if (handle_) dlclose(handle_);
}

}  // namespace vortamis
