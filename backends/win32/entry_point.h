#pragma once

#include "backends/win32/win32_api.h"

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

}  // namespace vortamis
