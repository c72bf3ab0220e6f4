#include "backends/qt/xscreensaver/hack_settings.h"

#include "config/settings_store.h"

namespace vortamis {

HackSettings::HackSettings(SettingsBackend& stored, const HackOptions& options)
    : stored_(stored),
      play_music_(options.preview ? std::optional<bool>(false) : options.play_music),
      music_file_(options.music_file) {}

std::optional<std::string> HackSettings::Read(const std::string& application,
                                              const std::string& section,
                                              const std::string& key) {
  if (application == kApplicationName && section == kSettingsSection) {
    if (key == kPlayKey && play_music_) return *play_music_ ? "True" : "False";
    if (key == kMusicFileKey && music_file_) return music_file_;
  }
  return stored_.Read(application, section, key);
}

void HackSettings::Write(const std::string& application, const std::string& section,
                         const std::string& key, const std::string& value) {
  stored_.Write(application, section, key, value);
}

}  // namespace vortamis
