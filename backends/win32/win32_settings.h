#pragma once

#include "backends/win32/win32_api.h"

namespace vortamis {

// The settings store in the registry: HKEY_CURRENT_USER\Software\<application>\<section>,
// one REG_SZ value per key.
class Win32Settings : public SettingsBackend {
 public:
  std::optional<std::string> Read(const std::string& application, const std::string& section,
                                  const std::string& key) override;
  void Write(const std::string& application, const std::string& section, const std::string& key,
             const std::string& value) override;
};

}  // namespace vortamis
