#pragma once

#include <optional>
#include <string>

#include "backends/qt/xscreensaver/hack_options.h"
#include "platform/settings.h"

namespace vortamis {

// The settings store as one XScreenSaver run reads it: the music options of its command
// line stand in for the stored values, and the settings program's preview never plays.
// Everything else, and every write, goes to the user's store.
class HackSettings : public SettingsBackend {
 public:
  // `stored` must outlive this.
  HackSettings(SettingsBackend& stored, const HackOptions& options);

  std::optional<std::string> Read(const std::string& application, const std::string& section,
                                  const std::string& key) override;
  void Write(const std::string& application, const std::string& section, const std::string& key,
             const std::string& value) override;

 private:
  SettingsBackend& stored_;
  std::optional<bool> play_music_;
  std::optional<std::string> music_file_;
};

}  // namespace vortamis
