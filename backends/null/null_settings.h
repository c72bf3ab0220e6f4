#pragma once

#include <map>
#include <string>
#include <tuple>

#include "platform/settings.h"

namespace vortamis {

// A settings store in memory that can be made unreadable or unwritable.
class NullSettings : public SettingsBackend {
 public:
  using Key = std::tuple<std::string, std::string, std::string>;

  std::optional<std::string> Read(const std::string& application, const std::string& section,
                                  const std::string& key) override;
  void Write(const std::string& application, const std::string& section, const std::string& key,
             const std::string& value) override;

  std::map<Key, std::string> values;
  bool unreadable = false;
  bool unwritable = false;
  int reads = 0;
  int writes = 0;
};

}  // namespace vortamis
