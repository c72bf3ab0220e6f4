// The runtime's thread library (winpthread, which the C++ library needs) calls
// GetTickCount64 through its import slot, and Windows XP has no such function. Defining the
// slot here keeps the import out of the program: the call goes to kernel32's own function
// where there is one, else to a count of its own. Linked into the program itself, not into a
// library, so that this slot is there before the thread library asks for one.
#include "backends/win32/counter_time.h"
#include "backends/win32/entry_point.h"

namespace {

using GetTickCount64Function = ULONGLONG(WINAPI*)();

// Windows XP: milliseconds from the performance counter, which unlike GetTickCount does not
// wrap after 49.7 days (the thread library measures its timed waits with this count).
ULONGLONG WINAPI TickCount64() {
  if (const auto own = vortamis::LaterKernelEntryPoint<GetTickCount64Function>("GetTickCount64")) {
    return own();
  }
  LARGE_INTEGER frequency{};
  LARGE_INTEGER count{};
  if (!QueryPerformanceFrequency(&frequency) || !QueryPerformanceCounter(&count) ||
      frequency.QuadPart <= 0) {
    return GetTickCount();
  }
  return vortamis::CounterMilliseconds(static_cast<ULONGLONG>(count.QuadPart),
                                      static_cast<ULONGLONG>(frequency.QuadPart));
}

}  // namespace

// The stdcall import slot's own name; a constant, filled in when the program is loaded.
extern "C" GetTickCount64Function const vortamis_get_tick_count64_slot
    __asm__("__imp__GetTickCount64@0") = &TickCount64;
