#include "platform/os.h"

#include "platform/error.h"

namespace vortamis {

std::int32_t OsFunctions::VerifyScreenSavePwd(WindowHandle /*window*/) {
  throw PlatformError(error_number::kUnavailable, "No screen-saver password check");
}

}  // namespace vortamis
