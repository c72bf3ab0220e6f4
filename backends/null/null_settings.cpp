/*
 * Serves settings from a map keyed by application, section and key, and counts each attempt before
 * a failure flag can make it throw, so refused reads and writes count too.
 */
#include "backends/null/null_settings.h"

#include "platform/error.h"

namespace vortamis {

std::optional<std::string> NullSettings::Read(const std::string& application,
                                              const std::string& section,
                                              const std::string& key) {
  ++reads;
  if (unreadable) throw PlatformError(70, "Permission denied");
  const auto found = values.find({application, section, key});
  // No value means the setting is absent; a stored empty string still comes back as a value.
  if (found == values.end()) return std::nullopt;
  return found->second;
}

void NullSettings::Write(const std::string& application, const std::string& section,
                         const std::string& key, const std::string& value) {
  ++writes;
  if (unwritable) throw PlatformError(70, "Permission denied");
  values[{application, section, key}] = value;
}

}  // namespace vortamis
