/*
 * Gives the optional operating-system functions a default that raises error 453, so a backend
 * overrides just those its platform has. Callers must expect a PlatformError from them, not a
 * failure value.
 */
#include "platform/os.h"

#include <string>

#include "platform/error.h"

namespace vortamis {

namespace {

// [[noreturn]] lets the functions below end in this call without returning a value. The name goes
// into the message, as in "No SetParent here".
[[noreturn]] void Unavailable(const char* function) {
  throw PlatformError(error_number::kUnavailable, std::string("No ") + function + " here");
}

}  // namespace

std::int32_t OsFunctions::VerifyScreenSavePwd(WindowHandle) { Unavailable("VerifyScreenSavePwd"); }

std::int32_t OsFunctions::GetOpenFileNameA(OPENFILENAMEA&) { Unavailable("GetOpenFileNameA"); }

std::int32_t OsFunctions::ShellExecuteA(WindowHandle, const std::string&, const std::string&,
                                        const std::string&, const std::string&, std::int32_t) {
  Unavailable("ShellExecuteA");
}

std::int32_t OsFunctions::RegisterWindowProcedure(WindowProcedure) {
  Unavailable("window procedures");
}

std::int32_t OsFunctions::SetWindowLongA(WindowHandle, std::int32_t, std::int32_t) {
  Unavailable("SetWindowLongA");
}

std::int32_t OsFunctions::CallWindowProcA(std::int32_t, WindowHandle, std::uint32_t, std::int32_t,
                                          std::int32_t) {
  Unavailable("CallWindowProcA");
}

WindowHandle OsFunctions::SetParent(WindowHandle, WindowHandle) { Unavailable("SetParent"); }

bool OsFunctions::GetClientRect(WindowHandle, RECT&) { Unavailable("GetClientRect"); }

}  // namespace vortamis
