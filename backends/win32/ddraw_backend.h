#pragma once

#include <memory>

#include "win32_api.h"

namespace vortamis {

// The DirectX root: the millisecond count and the DirectDraw 7 object. The library is
// loaded at run time, so a machine without it reaches the "DirectX missing" path.
class Win32DirectX : public DirectXBackend {
 public:
  std::int32_t TickCount() override;
  std::unique_ptr<DirectDrawBackend> DirectDrawCreate(const std::string& guid) override;
};

}  // namespace vortamis
