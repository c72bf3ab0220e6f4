#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "backends/win32/win32_api.h"
#include "platform/error.h"

namespace vortamis {

// An entry point looked up at run time, as its own type; null where the library lacks it.
// The round trip through a plain function pointer is the documented way to convert what
// GetProcAddress returns.
template <typename Function>
Function EntryPoint(HMODULE library, const char* name) {
  const FARPROC entry = library == nullptr ? nullptr : ::GetProcAddress(library, name);
  return entry == nullptr ? nullptr
                          : reinterpret_cast<Function>(reinterpret_cast<void (*)()>(entry));
}

// An entry point of kernel32.dll that only later Windows have (the program runs from
// Windows XP on): null where this one lacks it.
template <typename Function>
Function LaterKernelEntryPoint(const char* name) {
  return EntryPoint<Function>(::GetModuleHandleW(L"kernel32.dll"), name);
}

// A system library loaded for the objects made from it, and the entry point that makes them.
template <typename Function>
struct LoadedEntryPoint {
  // To be released only with the last object made through `function`.
  std::shared_ptr<void> library;
  Function function;
};

// Loads `library_file` and looks up `name` in it; raises the platform's error, "<file> not
// found" or "<name> not found", when either is missing.
template <typename Function>
LoadedEntryPoint<Function> LoadEntryPoint(const wchar_t* library_file, const char* file_text,
                                          const char* name) {
  HMODULE library = ::LoadLibraryW(library_file);
  if (library == nullptr) {
    throw PlatformError(static_cast<std::int32_t>(HRESULT_FROM_WIN32(::GetLastError())),
                        std::string(file_text) + " not found");
  }
  std::shared_ptr<void> loaded(library,
                               [](void* module) { ::FreeLibrary(static_cast<HMODULE>(module)); });
  const auto function = EntryPoint<Function>(library, name);
  if (function == nullptr) {
    throw PlatformError(static_cast<std::int32_t>(HRESULT_FROM_WIN32(::GetLastError())),
                        std::string(name) + " not found");
  }
  return {std::move(loaded), function};
}

}  // namespace vortamis
