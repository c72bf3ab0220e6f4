#pragma once

#include <optional>
#include <string>

namespace vortamis {

// The per-user application settings store: texts under application, section and key.
class SettingsBackend {
 public:
  virtual ~SettingsBackend() = default;

  // The stored text, or nothing when the key is absent. Raises when the store cannot be
  // read.
  virtual std::optional<std::string> Read(const std::string& application,
                                          const std::string& section,
                                          const std::string& key) = 0;
  // Stores durably before returning, so that another process sees it at once. Raises when
  // the value could not be stored; the store is then as it was.
  virtual void Write(const std::string& application, const std::string& section,
                     const std::string& key, const std::string& value) = 0;
};

}  // namespace vortamis
