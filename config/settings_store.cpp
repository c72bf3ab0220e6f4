/*
 * Adds the application's name to each request and passes it to the platform's store, which may be
 * null. Reads then fall back to the default, while writes throw.
 */
#include "config/settings_store.h"

#include "platform/error.h"

namespace vortamis {

std::string SettingsStore::ReadSetting(const std::string& section, const std::string& key,
                                       const std::string& default_value) {
  if (backend_ == nullptr) return default_value;
  try {
    return backend_->Read(kApplicationName, section, key).value_or(default_value);
  } catch (const PlatformError&) {
    return default_value;
  }
}

void SettingsStore::WriteSetting(const std::string& section, const std::string& key,
                                 const std::string& value) {
  if (backend_ == nullptr) {
    throw PlatformError(error_number::kUnavailable, "No settings store on this platform");
  }
  backend_->Write(kApplicationName, section, key, value);
}

// Anything but the exact word "False" counts as on, even an empty text.
bool PlayMeansOn(const std::string& play) { return play != "False"; }

std::string BoundToPathLimit(std::string path, std::size_t max_bytes) {
  if (path.size() <= max_bytes) return path;
  // Steps back to a character's first byte: "aé" is three bytes, and a limit of 2 leaves "a".
  std::size_t end = max_bytes;
  // UTF-8 continuation bytes are 10xxxxxx.
  while (end > 0 && (static_cast<unsigned char>(path[end]) & 0xC0) == 0x80) --end;
  path.resize(end);
  return path;
}

}  // namespace vortamis
