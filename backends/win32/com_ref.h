#pragma once

#include <memory>

#include "backends/win32/win32_api.h"

namespace vortamis {

struct ComRelease {
  void operator()(IUnknown* object) const {
    if (object != nullptr) object->Release();
  }
};

// Owns one reference to a platform object.
template <typename Interface>
using ComRef = std::unique_ptr<Interface, ComRelease>;

// Raises the platform's error number when a call failed.
inline void Check(HRESULT result, const char* what) {
  if (FAILED(result)) throw PlatformError(static_cast<std::int32_t>(result), what);
}

}  // namespace vortamis
