#pragma once

#include <cstddef>
#include <string>

#include "platform/settings.h"

namespace vortamis {

inline constexpr const char* kApplicationName = "Vortamis Screen Saver";
inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kPlayKey = "Play";
inline constexpr const char* kMusicFileKey = "Music File";

// The two user settings, read at the moment they are needed and written at once.
class SettingsStore {
 public:
  // Without a backend nothing can be read or written.
  explicit SettingsStore(SettingsBackend* backend) : backend_(backend) {}

  // A store that cannot be read gives the caller's default, as an absent key does.
  std::string ReadSetting(const std::string& section, const std::string& key,
                          const std::string& default_value);
  // Raises when the value could not be stored.
  void WriteSetting(const std::string& section, const std::string& key, const std::string& value);

 private:
  SettingsBackend* backend_;
};

// Music is on unless "Play" holds exactly "False".
bool PlayMeansOn(const std::string& play);

// "Music File" as shown and handed to the loader: cut to the platform's path limit at a
// character's start, since a longer text names no file and only costs time to draw.
std::string BoundToPathLimit(std::string path, std::size_t max_bytes);

}  // namespace vortamis
